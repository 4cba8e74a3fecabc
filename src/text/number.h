// Numbers as the program reads and writes them. Counters are single-precision
// floats; their text has at most seven significant digits, about what such a
// float holds, so a written count never shows digits it does not have.
#pragma once

#include <string>
#include <string_view>

namespace kst3x {

/// The largest single-precision value; every number read or summed is held within ±kSingleMax.
inline constexpr double kSingleMax = 3.4028234663852886e38;

/// The number `text` begins with after leading spaces and tabs: an optional
/// sign, digits with an optional point and fraction (or a point and digits),
/// then an optional exponent of E or D with optional sign. No number reads 0;
/// "nan" and "inf" are not numbers. Held within ±kSingleMax.
double ReadNumber(std::string_view text);

/// The number at the start of a counter line's first token (up to a space or comma).
double ReadCounter(std::string_view line);

/// `value` held within ±kSingleMax (so float conversion never overflows).
double HoldSingle(double value);

/// Sum and product held within ±kSingleMax.
double SaturatingAdd(double a, double b);
double SaturatingMultiply(double a, double b);

/// Number text without blanks: "15", "1E+07", "1.234568E+07", "-3", ".5".
std::string BareNumberText(float value);

/// Number text as printed on its own: " 15 ", "-3 ".
std::string NumberText(float value);

}  // namespace kst3x
