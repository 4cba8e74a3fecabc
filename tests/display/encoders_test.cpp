// The encoders, each from small contents: every attribute, every attribute
// change, the clear screen, the frame's characters.
#include "display/encoders.h"

#include <gtest/gtest.h>

#include "display/content.h"

namespace kst3x {
namespace {

// The title shows up only in the SAUCE record, so tests that cut the record off can ignore it.
BulletinContent OneLine(ContentLine line) {
  return {"Title", {std::move(line)}};
}

// The SGR subset the ANSI encoder may use, read as a terminal does, with
// bold + foreground as foreground + 8 and blink + background as background
// + 8; returns the attribute in force after `ansi`.
int AttributeAfter(std::string_view ansi, int attribute) {
  // ANSI and PC number the colours with the red and blue bits swapped, so 1 and 4 trade places, as
  // do 3 and 6. The input must hold colour sequences only, each closed by an "m"; a clear screen
  // would be misread. For example "0;1;37;44" goes through 0x07, 0x0F and 0x0F to 0x1F.
  constexpr int kPcOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI colour to PC colour
  while (true) {
    std::size_t esc = ansi.find("\x1B[");
    if (esc == std::string_view::npos) return attribute;
    std::size_t end = ansi.find('m', esc);
    std::string_view params = ansi.substr(esc + 2, end - esc - 2);
    ansi.remove_prefix(end + 1);
    while (!params.empty()) {
      std::size_t semi = params.find(';');
      std::string_view p = params.substr(0, semi);
      params.remove_prefix(semi == std::string_view::npos ? params.size() : semi + 1);
      // Bright and blink can only be added one at a time; this reset is the one way to take either
      // off, and it takes the colours with it.
      if (p == "0") attribute = 0x07;
      if (p == "1") attribute |= 0x08;
      if (p == "5") attribute |= 0x80;
      // The mask keeps blink, background and bright, and replaces the three foreground bits. The
      // next line does the same for the background and leaves blink and the whole foreground
      // alone.
      if (p.size() == 2 && p[0] == '3') attribute = (attribute & 0xF8) | kPcOf[p[1] - '0'];
      if (p.size() == 2 && p[0] == '4') attribute = (attribute & 0x8F) | kPcOf[p[1] - '0'] << 4;
    }
  }
}

std::string Body(const std::string& ansi) {
  return ansi.substr(0, ansi.find('\x1A'));
}

// Runs through all 65,536 pairs of attributes. The letters x and y work as markers because no
// colour sequence contains them. The assertions stop at the first bad pair, which keeps a broken
// encoder from flooding the log.
TEST(AnsiEncoderTest, EveryAttributeAndEveryChangeBetweenTwoShowsTheColoursAsked) {
  for (int first = 0; first < 256; ++first) {
    std::string once = Body(EncodeTwin(
        BulletinFormat::Ans, OneLine({ColourRun(static_cast<std::uint8_t>(first), "x")}), {}));
    ASSERT_EQ(AttributeAfter(once.substr(0, once.find('x')), 0x07), first) << first;
    for (int second = 0; second < 256; ++second) {
      std::string both =
          Body(EncodeTwin(BulletinFormat::Ans,
                          OneLine({ColourRun(static_cast<std::uint8_t>(first), "x"),
                                   ColourRun(static_cast<std::uint8_t>(second), "y")}),
                          {}));
      // The view points into the named string, which has to outlive it; a view of the encoder's
      // temporary result would dangle.
      std::string_view between(both);
      between = between.substr(between.find('x') + 1);
      between = between.substr(0, between.find('y'));
      // Whatever the terminal showed before, the first code set all of it.
      ASSERT_EQ(AttributeAfter(between, first), second) << first << " then " << second;
      // A code appears exactly when the attribute changes: an empty gap for different attributes
      // would be an error, and so would a redundant code for equal ones.
      ASSERT_EQ(between.empty(), first == second) << first << " then " << second;
    }
  }
}

// Leaving bright or blink needs the reset, which also clears the colours, so both are written
// again even if only one bit changed. From 0x07 to 0xCE nothing is left, so bright, yellow, blink
// and red are simply added in that order.
TEST(AnsiEncoderTest, SequencesAreTheShortestOfTheAnsiSysSubset) {
  struct Case {
    std::uint8_t from, to;
    const char* between;  // after the first run's text
  } cases[] = {
      {0x1F, 0x1E, "\x1B[33m"},         // foreground only
      {0x1E, 0x4E, "\x1B[41m"},         // background only, PC red is ANSI 1
      {0x1F, 0x17, "\x1B[0;37;44m"},    // leaving bright restates both colours
      {0x9F, 0x1F, "\x1B[0;1;37;44m"},  // leaving blink too
      {0x1F, 0x08, "\x1B[30;40m"},      // bright stays on
      {0x07, 0xCE, "\x1B[1;33;5;41m"},  // bright and blink added
      {0x1A, 0x1A, ""},                 // a code that changes nothing is dropped
  };
  for (const Case& c : cases) {
    std::string ansi = Body(EncodeTwin(
        BulletinFormat::Ans, OneLine({ColourRun(c.from, "x"), ColourRun(c.to, "y")}), {}));
    std::size_t x = ansi.find('x');
    // The conversion to int prints the attributes as numbers, where a std::uint8_t would be
    // streamed as a character.
    EXPECT_EQ(ansi.substr(x + 1, ansi.find('y') - x - 1), c.between)
        << int{c.from} << " to " << int{c.to};
  }
  // Before the first run the terminal's state is unknown, so that code starts with a reset and
  // states everything.
  EXPECT_TRUE(EncodeTwin(BulletinFormat::Ans, OneLine({ColourRun(0x1F, "x")}), {})
                  .starts_with("\x1B[0;1;37;44mx"));
}

// Lines are joined by CR and LF with none after the last. The colour carries over the line end:
// "end" needs only "30;40" because bright is still on from 0x1F. The ANSI forms close with a reset
// so the colour does not leak into what follows, and only the UTF-8 form converts the frame bytes.
TEST(EncodersTest, ClearScreenFrameCharactersAndLineEndsInEveryForm) {
  const std::string frame = "\xDA\xC4\xBF\xB3\xC3\xB4\xC0\xD9\xB1\xFA";  // ┌─┐│├┤└┘▒·
  BulletinContent content{"Title",
                          {{ClearScreenRun(), ColourRun(0x1F, frame)}, {ColourRun(0x08, "end")}}};
  struct Case {
    const char* form;
    std::string text;
    std::string expected;
  } cases[] = {
      {"@XX@", EncodeAtCodes(content), "@CLS@@1F@" + frame + "\r\n@08@end"},
      {"asc", EncodeTwin(BulletinFormat::Asc, content, {}), "\f" + frame + "\r\nend"},
      {"ans", Body(EncodeTwin(BulletinFormat::Ans, content, {})),
       "\x1B[2J\x1B[H\x1B[0;1;37;44m" + frame + "\r\n\x1B[30;40mend\x1B[0m"},
      {"utf8ans", Body(EncodeTwin(BulletinFormat::Utf8Ans, content, {})),
       "\x1B[2J\x1B[H\x1B[0;1;37;44m\u250C\u2500\u2510\u2502\u251C\u2524\u2514\u2518\u2592\u00B7"
       "\r\n\x1B[30;40mend\x1B[0m"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.form;
}

TEST(HostCodeEncodersTest, CodesAreWrittenWhereTheyChangeWhatShows) {
  BulletinContent content{
      "T",
      {{ClearScreenRun(), ColourRun(0x1F, "a"), ColourRun(0x1F, "b"), ColourRun(0x1E, "c")},
       {ColourRun(0x47, "d"), ColourRun(0xC7, "e"), ColourRun(0x07, "f")}}};
  // The foreground is written as is and the background as 16 plus its number, so 0x1F gives 15 and
  // 17. Runs "a" and "b" share a colour and need one code. Then 0x47 gives 07 and 20, 0xC7 differs
  // only in blink and gives nothing, and 0x07 changes only the background, to 16.
  EXPECT_EQ(EncodeTwin(BulletinFormat::Pipe, content, {}),
            "|CL|15|17ab|14c\r\n|07|20de|16f");  // blink cannot show
  EXPECT_EQ(EncodeTwin(BulletinFormat::Pcb, content, {}), "@CLS@@X1Fab@X1Ec\r\n@X47d@XC7e@X07f");
  // Ctrl-A: N to leave bright or blink, both colours after it; red is
  // background 1, blue 4.
  EXPECT_EQ(EncodeTwin(BulletinFormat::CtrlA, content, {}),
            "\x01L\x01N\x01H\x01W\x01"
            "4ab\x01Yc\r\n"
            "\x01N\x01W\x01"
            "1d\x01Ie\x01N\x01W\x01"
            "0f");
}

// The offsets below cover the whole 128-byte record without a gap. The title is cut at 35
// characters.
TEST(SauceTest, TheRecordFollowsCtrlZWithTheFieldsInPlace) {
  BulletinContent content{"Top 10 Callers as of 01-02-25  13:45:07 and more",
                          {{ColourRun(0x1F, "a")}, {TextRun("b")}}};
  for (bool ice : {false, true}) {
    std::string ansi = EncodeTwin(BulletinFormat::Ans, content, {"20250102", ice});
    std::size_t eof = ansi.find('\x1A');
    // Checked first and fatally, since the slices below rely on the record being complete.
    ASSERT_EQ(ansi.size(), eof + 1 + 128);
    std::string_view sauce = std::string_view(ansi).substr(eof + 1);
    EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
    EXPECT_EQ(sauce.substr(7, 35), "Top 10 Callers as of 01-02-25  13:4");
    EXPECT_EQ(sauce.substr(42, 20), std::string(20, ' '));
    EXPECT_EQ(sauce.substr(62, 20), "kst3x" + std::string(15, ' '));
    EXPECT_EQ(sauce.substr(82, 8), "20250102");
    // The size counts the bytes before Ctrl-Z, low byte first. One byte is enough here because the
    // content is far shorter than 256 bytes.
    EXPECT_EQ(sauce.substr(90, 4), std::string({static_cast<char>(eof), 0, 0, 0}));
    EXPECT_EQ(sauce.substr(94, 2), std::string("\x01\x01", 2));
    // Two-byte values, low byte first: 80 columns, then 2 for the content's two lines.
    EXPECT_EQ(sauce.substr(96, 8), std::string({80, 0, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sauce[104], '\0');
    EXPECT_EQ(sauce[105], ice ? '\x01' : '\0');
    // The font name fills the last 22 bytes and is padded with zeros, unlike the text fields
    // above, which take spaces.
    EXPECT_EQ(sauce.substr(106), "IBM VGA" + std::string(15, '\0'));
  }
  // A short title is padded with spaces.
  EXPECT_EQ(SauceRecord("Hi", 0, 1, {}).substr(7, 35), "Hi" + std::string(33, ' '));
}

// The base colour opens the list even when a code stands at the very start, which leaves its run
// with no text. A trailing code keeps its empty run in the same way. Text after a clear screen
// belongs to that token's run. Lower-case hex digits and unknown names are not codes and stay in
// the text as written.
TEST(ContentTest, ASysopsTextKeepsItsCodesAsTokens) {
  struct Case {
    const char* text;
    ContentLine runs;
  } cases[] = {
      {"plain", {ColourRun(0x1B, "plain")}},
      {"@1C@a@CLS@b", {ColourRun(0x1B), ColourRun(0x1C, "a"), {{ContentCode::ClearScreen}, "b"}}},
      {"@1c@ @USER@", {ColourRun(0x1B, "@1c@ @USER@")}},
      {"x@4F@", {ColourRun(0x1B, "x"), ColourRun(0x4F)}},
  };
  for (const Case& c : cases) EXPECT_EQ(SysopRuns(0x1B, c.text), c.runs) << c.text;
}

}  // namespace
}  // namespace kst3x
