#include "bulletin/inert_text.h"

namespace kst3x {

namespace {

bool IsControl(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

}  // namespace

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
    } else if (IsControl(c)) {
      c = '?';
    }
  }
  return out;
}

}  // namespace kst3x
