#include "text/utf8.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

// The first and last character of each length, and the forms that come close
// to them without being well-formed.
TEST(Utf8Test, DecodesEachLengthToItsEdges) {
  struct Case {
    const char* bytes;
    Utf8Step step;
    char32_t character;
    std::size_t length;
  } cases[] = {
      {"\x7F", Utf8Step::Character, 0x7F, 1},
      {"\xC2\x80", Utf8Step::Character, 0x80, 2},
      {"\xDF\xBF", Utf8Step::Character, 0x7FF, 2},
      {"\xE0\xA0\x80", Utf8Step::Character, 0x800, 3},
      {"\xEF\xBF\xBF", Utf8Step::Character, 0xFFFF, 3},
      {"\xF0\x90\x80\x80", Utf8Step::Character, 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", Utf8Step::Character, 0x10FFFF, 4},
      {"\xC1\xBF", Utf8Step::Malformed, 0, 0},          // overlong
      {"\xE0\x9F\xBF", Utf8Step::Malformed, 0, 0},      // overlong
      {"\xF0\x8F\xBF\xBF", Utf8Step::Malformed, 0, 0},  // overlong
      {"\xF4\x90\x80", Utf8Step::Malformed, 0, 0},      // above U+10FFFF, though cut short
      {"\xE0\xA0", Utf8Step::BrokenOff, 0, 0},
  };
  for (const Case& c : cases) {
    Utf8Decoded d = DecodeUtf8(c.bytes, 0);
    EXPECT_EQ(d.step, c.step) << c.bytes;
    EXPECT_EQ(d.character, c.character) << c.bytes;
    EXPECT_EQ(d.length, c.length) << c.bytes;
  }
}

TEST(Utf8Test, TellsUtf8FromCp437) {
  struct Case {
    const char* bytes;
    bool cut;
    bool utf8;
  } cases[] = {
      {"JOHN SMITH", false, false},        // nothing above 127
      {"J\xC3\x96RG", false, true},        // Ö
      {"\xF0\x9F\x98\x80", false, true},   // four bytes
      {"K\x94LN", false, false},           // CP437 ö
      {"\xC3", false, false},              // broken off at the end of the line
      {"AB\xE2\x94", true, true},          // broken off where the reader stopped keeping
      {"\xC0\x80", false, false},          // overlong
      {"\xED\xA0\x80", false, false},      // surrogate
      {"\xF4\x90\x80\x80", false, false},  // above U+10FFFF
      {"\xC3\x96\x80", false, false},      // a stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsUtf8BeyondAscii(c.bytes, c.cut), c.utf8) << c.bytes;
}

}  // namespace
}  // namespace kst3x
