/*
 * Fits drop-file values to the fixed widths of a caller's record, by padding, cutting or both.
 */
#include "input/caller_fields.h"

#include <algorithm>

#include "text/fields.h"
#include "text/number.h"

namespace kst3x {

std::string FitCallerValue(std::string_view value, const CallerLineField& field) {
  switch (field.fill) {
    case FieldFill::DotsAfter: {
      std::string out(value);
      // The test keeps a longer name whole, as resize would cut it.
      if (out.size() < field.width) out.resize(field.width, kMiddleDot);
      return out;
    }
    case FieldFill::DotsBefore:
      return PadLeft(value, field.width, kMiddleDot);
    case FieldFill::SpacesBefore:
      break;
  }
  return PadLeft(value, field.width);
}

std::size_t CallerLineShare(std::size_t length, const CallerLineField& field) {
  return std::max(length, field.width);
}

bool IsLocalSpeed(std::string_view speedLine) {
  return ReadNumber(speedLine) == 0;
}

std::string FitBaud(std::string_view speedLine, std::size_t trimmedLength) {
  if (IsLocalSpeed(speedLine)) return std::string(kLocalBaud);
  // "2400" gets four spaces in front. Trailing spaces are not in trimmedLength, so "2400" with two
  // of them makes ten characters here, and the last Cut takes those two off again.
  std::string out(trimmedLength < kBaudWidth ? kBaudWidth - trimmedLength : 0, ' ');
  out.append(Cut(speedLine, kBaudWidth));
  return std::string(Cut(out, kBaudWidth));
}

std::string FitCallTime(std::string_view value) {
  // "12:345" keeps "12:34".
  if (value.size() > kCallTimeWidth) return std::string(Cut(value, kCallTimeWidth));
  return PadLeft(value, kCallTimeWidth);
}

}  // namespace kst3x
