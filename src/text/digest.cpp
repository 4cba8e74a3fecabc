/*
 * Folds runs of bytes into a running digest and writes 64-bit values as hexadecimal.
 */
#include "text/digest.h"

namespace kst3x {

void Fnv1a64::Add(std::string_view bytes) {
  for (char c : bytes) Add(static_cast<unsigned char>(c));
}

std::string HexDigits(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Filled from the right, so leading zeros stay.
  for (int i = 15; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value >>= 4;
  }
  return text;
}

}  // namespace kst3x
