// Expected bulletins for the tests, written in UTF-8 so they read as the
// box they draw, and turned into the CP437 bytes the program writes.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kst3x {

/// `utf8` with the box glyphs, the shade and the middle dot turned into
/// their CP437 bytes; any other non-ASCII character is a fixture error.
inline std::string Cp437(std::string_view utf8) {
  static const std::pair<std::string_view, char> kGlyphs[] = {
      {"┌", '\xDA'}, {"─", '\xC4'}, {"┐", '\xBF'}, {"│", '\xB3'}, {"├", '\xC3'}, {"┤", '\xB4'},
      {"└", '\xC0'}, {"┘", '\xD9'}, {"▒", '\xB1'}, {"▓", '\xB2'}, {"·", '\xFA'}};
  std::string out;
  while (!utf8.empty()) {
    if (static_cast<unsigned char>(utf8[0]) < 0x80) {
      out += utf8[0];
      utf8.remove_prefix(1);
      continue;
    }
    bool known = false;
    for (const auto& [glyph, byte] : kGlyphs) {
      if (utf8.starts_with(glyph)) {
        out += byte;
        utf8.remove_prefix(glyph.size());
        known = true;
        break;
      }
    }
    if (!known) throw std::runtime_error("fixture holds a character without a CP437 byte here");
  }
  return out;
}

/// The fixture file `name` as bulletin bytes: its lines joined by CR LF, the
/// file's own last line end dropped.
inline std::string ReadBulletinFixture(const std::string& name) {
  std::ifstream in(std::string(KST3X_SOURCE_DIR) + "/tests/bulletin/fixtures/" + name,
                   std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  if (text.ends_with('\n')) text.pop_back();
  std::string joined;
  for (char c : text) {
    if (c == '\n') joined += '\r';
    joined += c;
  }
  return Cp437(joined);
}

/// A bulletin split at its CR LF line ends.
inline std::vector<std::string> BulletinLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace kst3x
