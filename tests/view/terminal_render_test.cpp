#include "view/terminal_render.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

const std::string kSeparator = "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80 @CLS@: new screen " + [] {
  std::string rule;
  for (int i = 0; i < 57; ++i) rule += "\xE2\x94\x80";
  return rule;
}();

TEST(TerminalRenderTest, PcAttributesMapToSgrColours) {
  struct Case {
    unsigned attribute;
    bool ice;
    const char* sgr;
  } cases[] = {
      {0x1F, false, "\x1b[0;97;44m"},    // bright white on blue
      {0x1E, false, "\x1b[0;93;44m"},    // yellow on blue
      {0x1C, false, "\x1b[0;91;44m"},    // light red on blue
      {0x1A, false, "\x1b[0;92;44m"},    // light green on blue
      {0x1B, false, "\x1b[0;96;44m"},    // light cyan on blue
      {0x08, false, "\x1b[0;90;40m"},    // dark grey on black
      {0x74, false, "\x1b[0;31;47m"},    // red on light grey
      {0x06, false, "\x1b[0;33;40m"},    // brown
      {0x35, false, "\x1b[0;35;46m"},    // magenta on cyan
      {0x9F, false, "\x1b[0;97;44;5m"},  // background 8 to F blinks...
      {0xC0, false, "\x1b[0;30;41;5m"}, {0x9F, true, "\x1b[0;97;104m"},  // ...or is bright with ice
      {0xC0, true, "\x1b[0;30;101m"},   {0xF0, true, "\x1b[0;30;107m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AttributeSgr(static_cast<std::uint8_t>(c.attribute), c.ice), c.sgr)
        << std::hex << c.attribute << " ice " << c.ice;
  }
}

// Every attribute through the code reader, against the rule: foreground 30 to
// 37 (90 to 97 bright) and background 40 to 47 in ANSI's red-first order; a
// background 8 to F blinks (5), or with ice is bright (100 to 107).
TEST(TerminalRenderTest, EveryAttributeInBothBackgroundModes) {
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // of PC blue-first colours
  const char* hex = "0123456789ABCDEF";
  for (int a = 0; a < 256; ++a) {
    for (bool ice : {false, true}) {
      bool high = (a & 0x80) != 0;
      std::string sgr = "\x1b[0;" + std::to_string(((a & 8) ? 90 : 30) + ansi[a & 7]) + ";" +
                        std::to_string((high && ice ? 100 : 40) + ansi[(a >> 4) & 7]) +
                        (high && !ice ? ";5" : "") + "m";
      std::string code = {'@', hex[a >> 4], hex[a & 15], '@'};
      std::string shown = RenderForTerminal(code + "x", {.colour = true, .ice = ice});
      EXPECT_NE(shown.find(sgr + "x"), std::string::npos)
          << code << " ice " << ice << ": " << testing::PrintToString(shown);
    }
  }
}

TEST(TerminalRenderTest, ColoursApplyPerLineAndResetAtLineEndsAndTheEnd) {
  std::string file = "plain @1F@\xDA\xC4\xBF\r\n\xB3@1E@Hi\r\n@08@\xB1";
  std::string expected =
      "plain \x1b[0;97;44m\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\x1b[0m\n"
      // The white on blue is still in force on the next line.
      "\x1b[0;97;44m\xE2\x94\x82\x1b[0;93;44mHi\x1b[0m\n"
      "\x1b[0;90;40m\xE2\x96\x92\x1b[0m\n";
  EXPECT_EQ(RenderForTerminal(file, {.colour = true, .ice = false}), expected);
}

TEST(TerminalRenderTest, WithoutColourCodesVanishAndOtherAtSignsStay) {
  struct Case {
    const char* file;
    const char* shown;
  } cases[] = {
      {"@1F@A@1e@B@USER@C@@D@", "A@1e@B@USER@C@@D@\n"},
      {"mail@home @ noon@", "mail@home @ noon@\n"},
      {"@1F@@", "@\n"},
      {"a\r\nb\n\nc\r\n", "a\nb\n\nc\n"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RenderForTerminal(c.file, {}), c.shown) << c.file;
}

TEST(TerminalRenderTest, ControlBytesNeverReachTheTerminal) {
  // An ESC sequence a caller put in a name, a bell, a tab and a lone CR.
  std::string file = "X\x1b[2J\a\tY\rZ";
  EXPECT_EQ(RenderForTerminal(file, {}),
            "X\xE2\x86\x90[2J\xE2\x80\xA2\xE2\x97\x8BY\xE2\x99\xAAZ\n");
  std::string coloured = RenderForTerminal("@1F@" + file, {.colour = true, .ice = false});
  EXPECT_EQ(coloured.find('\a'), std::string::npos);
  EXPECT_EQ(coloured.find('\r'), std::string::npos);
  EXPECT_EQ(coloured.find("\x1b[2J"), std::string::npos);
}

TEST(TerminalRenderTest, ClearScreenIsASeparatorLine) {
  std::size_t columns = 0;
  for (char b : kSeparator) columns += (static_cast<unsigned char>(b) & 0xC0) != 0x80;
  EXPECT_EQ(columns, 79u);
  EXPECT_EQ(NewScreenSeparator(), kSeparator);
  EXPECT_EQ(RenderForTerminal("@CLS@top\r\nbefore@CLS@after", {}),
            kSeparator + "\ntop\nbefore\n" + kSeparator + "\nafter\n");
  // In colour the separator is drawn in the terminal's own colours and the
  // code in force comes back after it.
  EXPECT_EQ(RenderForTerminal("@1F@a@CLS@b", {.colour = true, .ice = false}),
            "\x1b[0;97;44ma\x1b[0m\n" + kSeparator + "\n\x1b[0;97;44mb\x1b[0m\n");
}

}  // namespace
}  // namespace kst3x
