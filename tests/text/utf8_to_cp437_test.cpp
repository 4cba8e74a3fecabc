#include "text/utf8_to_cp437.h"

#include <gtest/gtest.h>

#include "text/cp437.h"
#include "text/utf8.h"

namespace kst3x {
namespace {

TEST(Utf8ToCp437Test, WellFormedLinesBecomeCp437ByTable) {
  struct Case {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"JOHN SMITH", "JOHN SMITH"},                     // ASCII stays itself
      {"", ""},                                         //
      {"Ren\xC3\xA9", "Ren\x82"},                       // é is CP437's 0x82
      {"\xC3\x96sterberg", "\x99sterberg"},             // Ö
      {"\xC2\xB7\xC2\xA0", "\xFA\xFF"},                 // middle dot, no-break space
      {"\xE2\x96\x91\xCE\xB1", "\xB0\xE0"},             // ░ α
      {"\xC5\x81ukasz Kr\xC3\xB3l", "Lukasz Kr\xA2l"},  // Ł folds, ó is 0xA2
      {"\xC5\x82\xC3\xB8\xC3\x90\xC5\xBE", "loDz"},     // ł ø Ð ž fold
      {"\xC3\x86\xC3\xA6", "\x92\x91"},                 // Æ æ: CP437 has them
      {"\xC5\x92\xC3\x9E\xC3\x97", "???"},              // Œ Þ ×: no plain letter
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "? ?"},         // € and an emoji
      {"\xE2\x99\xA5\xE2\x8C\x82", "??"},               // ♥ ⌂: control glyphs never map back
      {"a\tb\x01", "a\tb\x01"},                         // ASCII control bytes are ASCII
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8LineToCp437(c.utf8), c.cp437) << c.utf8;
}

// A keyboard may send a letter and then its mark: the name reads the same
// as when typed composed, or as its plain letter when CP437 lacks the letter.
TEST(Utf8ToCp437Test, CombiningMarksAfterALetterAreComposedOrDropped) {
  struct Case {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"JOSE\xCC\x81 NU\xCC\x81N\xCC\x83"
       "EZ",
       "JOS\x90 NU\xA5"
       "EZ"},                       // É; Ú lacking: U; Ñ
      {"Jose\xCC\x81", "Jos\x82"},  // é
      {"A\xCC\x8A"
       "a\xCC\x8A"
       "C\xCC\xA7"
       "y\xCC\x88",
       "\x8F\x86\x80\x98"},           // Å å Ç ÿ
      {"e\xCC\x81\xCC\x81", "\x82"},  // the second mark dropped
      {"e\xCC\xA3\xCC\x81", "e"},     // the first mark lacking, all dropped
      {"\xC3\xA9\xCC\x81", "\x82"},   // a mark on a composed letter
      {"\xC5\x81\xCC\x81", "L"},      // on a letter that folds
      {"\xCE\xB1\xCC\x81", "\xE0"},   // on a Greek letter
      {"\xCC\x81"
       "a",
       "?a"},                          // a mark with nothing before it
      {"1\xCC\x81 \xCC\x81", "1? ?"},  // after a digit, after a space
      {"a\xE2\x83\x9D", "a?"},         // a mark of another block stays "?"
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8LineToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Utf8ToCp437Test, MalformedLinesStayAsCp437Bytes) {
  const char* lines[] = {
      "JOS\x90",           // CP437 É, a lone continuation byte
      "\xC3",              // cut short
      "\xC3(",             // lead without continuation
      "\xC0\xAF",          // overlong "/"
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xFF\xFE",          //
      "Ren\xC3\xA9 \x82",  // valid start, CP437 later
  };
  for (const char* line : lines) {
    EXPECT_FALSE(IsValidUtf8(line)) << line;
    EXPECT_EQ(Utf8LineToCp437(line), line);
  }
}

// Every byte CP437 draws at 0x80 to 0xFF comes back as itself, and no glyph of
// a control byte turns into that control byte.
TEST(Utf8ToCp437Test, HighBytesRoundTripAndControlGlyphsDoNot) {
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    std::string back = Utf8LineToCp437(utf8);
    if (b >= 0x80) {
      EXPECT_EQ(back, std::string(1, static_cast<char>(byte))) << "byte " << b;
    } else if ((b >= 0x01 && b < 0x20) || b == 0x7F) {
      EXPECT_EQ(back, "?") << "byte " << b;
    }
  }
}

TEST(Utf8ToCp437Test, ANameOfTwentyFiveLettersStaysTwentyFiveBytes) {
  std::string name = "Zo\xC3\xAB \xC5\x81\xC3\xB3\xC5\x9B\xC4\x87 Ma\xC5\x82gorzata K\xC3\xBChne";
  ASSERT_EQ(name.size(), 32u);
  EXPECT_TRUE(HoldsUtf8BeyondAscii(name));
  EXPECT_FALSE(HoldsUtf8BeyondAscii("PLAIN NAME"));
  EXPECT_FALSE(HoldsUtf8BeyondAscii("JOS\x90"));
  std::string cp437 = Utf8LineToCp437(name);
  EXPECT_EQ(cp437, "Zo\x89 L\xA2sc Malgorzata K\x81hne");
  EXPECT_EQ(cp437.size(), 25u);
}

}  // namespace
}  // namespace kst3x
