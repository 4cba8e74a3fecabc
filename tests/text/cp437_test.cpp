#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace kst3x {
namespace {

TEST(Cp437Test, FrameShadeAndControlBytesDecodeToTheirGlyphs) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {0xDA, "\xE2\x94\x8C"},
      {0xC4, "\xE2\x94\x80"},
      {0xBF, "\xE2\x94\x90"},  // ┌ ─ ┐
      {0xB3, "\xE2\x94\x82"},
      {0xC3, "\xE2\x94\x9C"},
      {0xB4, "\xE2\x94\xA4"},  // │ ├ ┤
      {0xC0, "\xE2\x94\x94"},
      {0xD9, "\xE2\x94\x98"},
      {0xB1, "\xE2\x96\x92"},  // └ ┘ ▒
      {0xFA, "\xC2\xB7"},
      {0xCD, "\xE2\x95\x90"},
      {0xDB, "\xE2\x96\x88"},  // · ═ █
      {0x80, "\xC3\x87"},
      {0xE1, "\xC3\x9F"},
      {0xFF, "\xC2\xA0"},  // Ç ß nbsp
      {0x1B, "\xE2\x86\x90"},
      {0x07, "\xE2\x80\xA2"},
      {0x09, "\xE2\x97\x8B"},  // ← • ○
      {0x0D, "\xE2\x99\xAA"},
      {0x7F, "\xE2\x8C\x82"},
      {0x00, " "},  // ♪ ⌂ blank
      {'A', "A"},
      {'@', "@"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8)
        << "byte " << int{c.byte};
  }
}

// Whatever a file holds, the decoded text carries no character a terminal
// acts on, and no two bytes but NUL and the space look alike.
TEST(Cp437Test, NoByteDecodesToAControlCharacter) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    char32_t c = Cp437CodePoint(static_cast<unsigned char>(b));
    EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "byte " << b;
    if (b != 0) {
      EXPECT_TRUE(seen.insert(c).second) << "byte " << b;
    }
  }
}

TEST(Cp437Test, Utf8EncodingCoversEveryLength) {
  std::string out;
  for (char32_t c : {U'\x41', U'\xE9', U'\x2592', U'\x1F600'}) AppendUtf8(out, c);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x96\x92\xF0\x9F\x98\x80");
}

// A UTF-8 display file keeps control bytes as they are (a sysop may mean
// them), and every other byte comes back from its glyph.
TEST(Cp437Test, Utf8TextKeepsControlBytesAndReadsBackByteForByte) {
  EXPECT_EQ(Cp437TextToUtf8("\x07\x1B[0m\xFA\x7F"), "\x07\x1B[0m\u00B7\x7F");
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp437(Cp437TextToUtf8(all)), all);
  struct Case {
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"\u263A", "?"},          // a glyph of a control byte is not that byte
      {"\xC3", "?"},            // cut short
      {"\xE2\x94x", "??x"},     // broken in the middle
      {"\xC0\xAF", "??"},       // overlong
      {"\xE0\x81\x81", "???"},  // overlong "A", three bytes
      {"\xED\xA0\x80", "???"},  // a surrogate
      {"\U0001F600", "?"},      // no CP437 byte
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

}  // namespace
}  // namespace kst3x
