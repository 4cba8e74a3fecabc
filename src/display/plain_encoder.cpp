// The plain form: the bulletin's characters without colour, for hosts and
// callers that show text only.
#include "display/encoders.h"

namespace kst3x {

std::string EncodePlain(const BulletinContent& content) {
  return JoinLines(content, [](std::string& out, const ContentRun& run) {
    if (run.code.kind == ContentCode::ClearScreen) out += '\f';
    out += run.text;
  });
}

}  // namespace kst3x
