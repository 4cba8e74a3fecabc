/*
 * Fits host values to fixed-width fields and recognises local ports and labelled speeds.
 * FitLongValue cuts text but clamps a count, through NearestCountThatFits. SpeedKey and
 * FindSpeedLabel strip zeros with the same helper, so a label stored under the key for "2400" is
 * also found from "02400".
 */
#include "input/host_values.h"

#include <algorithm>
#include <cmath>

#include "text/fields.h"
#include "text/number.h"

namespace kst3x {

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// `digits` must not be empty, or size() - 1 would wrap round; callers check first. "0300" gives
// "300", and "000" keeps its last zero.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? digits.substr(digits.size() - 1) : digits.substr(first);
}

std::string_view TrimSpaces(std::string_view text) {
  return TrimLeftSpaces(TrimRightSpaces(text));
}

// The whole number nearest to `value` that has at most `width` characters,
// a minus sign included.
std::string NearestCountThatFits(double value, std::size_t width) {
  double largest = std::pow(10.0, static_cast<double>(width)) - 1;
  // The minus sign takes up one character: width 6 allows 999999 but only -99999.
  double smallest = -(std::pow(10.0, static_cast<double>(width - 1)) - 1);
  // Clamping comes before the cast, since converting a double beyond the range of long long is
  // undefined.
  double whole = std::trunc(std::clamp(value, smallest, largest));
  return std::to_string(static_cast<long long>(whole));
}

}  // namespace

std::string FitLongValue(std::string_view value, const CallerLineField& field) {
  if (value.size() <= field.width) return FitCallerValue(value, field);
  if (field.fill != FieldFill::SpacesBefore) return FitCallerValue(Cut(value, field.width), field);
  // Trimming alone may be enough: "123" padded with blanks to eight characters stays 123 in a
  // six-wide field.
  std::string_view count = TrimSpaces(value);
  if (count.size() <= field.width) return PadLeft(count, field.width);
  return PadLeft(NearestCountThatFits(ReadNumber(count), field.width), field.width);
}

std::string LongValueWarning(std::string_view fileName, int line, std::size_t length,
                             std::size_t width) {
  return std::string(fileName) + " line " + std::to_string(line) + " is " + std::to_string(length) +
         " characters, cut to " + std::to_string(width);
}

// The whole text is compared and leading blanks count, so neither "COM01" nor " COM0" matches.
bool IsLocalPort(std::string_view portLine) {
  std::string port = UpperAscii(TrimRightSpaces(portLine));
  return port == "COM0" || port == "COM0:";
}

std::string SpeedKey(std::string_view digits) {
  return digits.empty() ? std::string() : std::string(WithoutLeadingZeros(digits));
}

std::optional<std::string> FindSpeedLabel(const SpeedLabels& labels, std::string_view speedLine) {
  std::string_view speed = TrimSpaces(speedLine);
  if (!AllDigits(speed)) return std::nullopt;
  auto found = labels.find(WithoutLeadingZeros(speed));
  if (found == labels.end()) return std::nullopt;
  return found->second;
}

std::string SpeedLabelField(std::string_view label) {
  return PadLeft(Cut(label, kSpeedLabelWidth), kSpeedLabelWidth);
}

}  // namespace kst3x
