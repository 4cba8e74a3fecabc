/*
 * Turns text into numbers held to single-precision range, and floats back into short decimal text.
 * ReadNumber scans the number's extent by hand, builds a cleaned literal for from_chars, and
 * settles out-of-range results itself; ReadCounter narrows a line to its first token and passes it
 * on. Output starts from a seven-digit scientific form, whose digits and exponent are then laid
 * out in plain or E notation.
 */
#include "text/number.h"

#include <charconv>
#include <cmath>
#include <string>

#include "text/fields.h"

namespace kst3x {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Value of an ASCII decimal literal that from_chars found out of range: the
// magnitude is huge when significant digits stand left of the point beyond
// what the exponent takes away, else it is tiny.
double OutOfRange(std::string_view mantissa, long exponent) {
  long position = 0;  // decimal exponent of the first significant digit
  bool seenPoint = false;
  long intDigits = 0;
  long leadingFractionZeros = 0;
  bool significant = false;
  for (char c : mantissa) {
    if (c == '.') {
      seenPoint = true;
      continue;
    }
    if (!significant && c == '0') {
      if (seenPoint) ++leadingFractionZeros;
      continue;
    }
    significant = true;
    if (!seenPoint) ++intDigits;
  }
  if (!significant) return 0.0;
  // The value is 0.ddd times ten to this power: "1e400" gives 1 + 400, which is huge, and
  // "0.001e-400" gives -2 - 400, which is tiny.
  position = intDigits > 0 ? intDigits : -leadingFractionZeros;
  return position + exponent > 0 ? kSingleMax : 0.0;
}

}  // namespace

double HoldSingle(double value) {
  // NaN compares false with everything, so it would slip through both range tests below.
  if (std::isnan(value)) return 0.0;
  if (value > kSingleMax) return kSingleMax;
  if (value < -kSingleMax) return -kSingleMax;
  return value;
}

double SaturatingAdd(double a, double b) {
  return HoldSingle(a + b);
}

double SaturatingMultiply(double a, double b) {
  return HoldSingle(a * b);
}

double ReadNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::size_t start = i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // A lone sign or point has no digits and reads as 0.
  if (digits == 0) return 0.0;
  std::string literal(text.substr(start, i - start));
  std::string mantissa = literal;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      expNegative = text[j] == '-';
      ++j;
    }
    std::size_t expStart = j;
    while (j < text.size() && IsDigit(text[j])) ++j;
    // An exponent letter without digits is ignored, so "5E" reads 5. D is rewritten as 'e', the
    // form from_chars knows.
    if (j > expStart) {
      std::string_view expDigits = text.substr(expStart, j - expStart);
      literal += 'e';
      if (expNegative) literal += '-';
      literal.append(expDigits);
      // Only the sign of the exponent's size matters for out-of-range values.
      long big = 0;
      // Growth stops once the value passes 100000, so a long run of exponent digits cannot
      // overflow big.
      for (char c : expDigits) big = big > 100000 ? big : big * 10 + (c - '0');
      exponent = expNegative ? -big : big;
    }
  }
  double value = 0.0;
  auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value,
                                   std::chars_format::general);
  (void)end;
  // from_chars leaves value untouched on this error, so the 0.0 set above says nothing about the
  // size.
  if (ec == std::errc::result_out_of_range) value = OutOfRange(mantissa, exponent);
  return HoldSingle(negative ? -value : value);
}

double ReadCounter(std::string_view line) {
  // Without this, a leading space would end the token at once and leave it empty.
  line = TrimLeftSpaces(line);
  return ReadNumber(line.substr(0, line.find_first_of(" ,")));
}

std::string BareNumberText(float value) {
  double v = HoldSingle(static_cast<double>(value));
  if (v == 0.0) return "0";  // negative zero too
  bool negative = v < 0;
  char buf[64];
  auto result =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 6);
  std::string sci(buf, result.ptr);  // d.dddddde[+-]xx
  std::string digits = sci.substr(0, 1) + sci.substr(2, 6);
  // The exponent begins at index 9, after the digit, the point, six decimals and the 'e'.
  int exponent = std::stoi(sci.substr(9));
  std::size_t last = digits.find_last_not_of('0');
  digits.resize(last + 1);  // the first digit is never 0

  std::string out = negative ? "-" : "";
  std::string_view d = digits;
  // Seven digits cover whole numbers up to exponent 6; from 7 on, E notation is used: 16777216
  // gives "1.677722E+07". At the small end 0.05 gives ".05" but 0.005 gives "5E-03".
  if (exponent >= 7 || exponent < -2) {
    out += d[0];
    if (d.size() > 1) out.append(".").append(d.substr(1));
    out += exponent < 0 ? "E-" : "E+";
    int e = std::abs(exponent);
    if (e < 10) out += '0';
    out += std::to_string(e);
  } else if (exponent >= 0) {
    // The point falls after intLen digits: 1500 has digits "15" and intLen 4, so two zeros are
    // added; 12.5 has "125" and intLen 2.
    std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
    if (d.size() <= intLen) {
      out.append(d).append(intLen - d.size(), '0');
    } else {
      out.append(d.substr(0, intLen)).append(".").append(d.substr(intLen));
    }
  } else {
    out.append(".").append(static_cast<std::size_t>(-exponent - 1), '0').append(d);
  }
  return out;
}

std::string NumberText(float value) {
  std::string bare = BareNumberText(value);
  return bare[0] == '-' ? bare + " " : " " + bare + " ";
}

}  // namespace kst3x
