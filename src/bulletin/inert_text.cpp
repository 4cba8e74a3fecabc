#include "bulletin/inert_text.h"

#include "text/fields.h"

namespace kst3x {

std::string MakeInert(std::string_view text) {
  std::string out(text);
  std::size_t lastAt = std::string::npos;  // the "@" kept so far in this run
  for (std::size_t i = 0; i < out.size(); ++i) {
    char& c = out[i];
    if (c == ' ') {
      lastAt = std::string::npos;
    } else if (c == '@') {
      if (lastAt != std::string::npos) out[lastAt] = '?';
      lastAt = i;
    } else if (IsControlByte(c)) {
      c = '?';
    }
  }
  return out;
}

}  // namespace kst3x
