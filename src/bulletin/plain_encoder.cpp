// The plain form: the bulletin's characters without colour, for hosts and
// callers that show text only.
#include "bulletin/encoders.h"

namespace kst3x {

std::string EncodePlain(const BulletinContent& content) {
  std::string out;
  for (std::size_t i = 0; i < content.lines.size(); ++i) {
    if (i > 0) out += "\r\n";
    for (const ContentRun& run : content.lines[i]) {
      if (run.code.kind == ContentCode::ClearScreen) out += '\f';
      out += run.text;
    }
  }
  return out;
}

}  // namespace kst3x
