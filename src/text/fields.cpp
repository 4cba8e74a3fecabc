/*
 * Cuts, pads, trims and upper-cases byte strings; the trims and Cut return views into the caller's
 * bytes, while the other text functions build new strings.
 */
#include "text/fields.h"

namespace kst3x {

std::string FitLeft(std::string_view text, std::size_t width, char fill) {
  std::string out(Cut(text, width));
  out.resize(width, fill);
  return out;
}

std::string PadLeft(std::string_view text, std::size_t width, char fill) {
  // The subtraction is unsigned, so without the test a longer text would wrap round to a huge
  // count.
  std::string out(text.size() < width ? width - text.size() : 0, fill);
  out.append(text);
  return out;
}

std::string_view Cut(std::string_view text, std::size_t n) {
  return text.substr(0, n);
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool IsControlByte(char c) {
  auto u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

std::string_view TrimRightSpaces(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string_view TrimLeftSpaces(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

std::string CentreInBox(std::string_view text) {
  // Cutting first keeps the subtraction below from wrapping.
  text = Cut(text, kBoxWidth);
  // An odd remainder goes to the right: 10 bytes get 32 spaces before and 33 after.
  std::size_t left = (kBoxWidth - text.size()) / 2;
  std::string out(left, ' ');
  out.append(text);
  out.resize(kBoxWidth, ' ');
  return out;
}

}  // namespace kst3x
