#include "bulletin/inert_text.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

struct Case {
  std::string text;
  std::string shown;
};

void ExpectShown(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string shown = MakeInert(c.text);
    EXPECT_EQ(shown, c.shown) << c.text;
    EXPECT_EQ(shown.size(), c.text.size());
  }
}

// The text follows the row's colour code, whose "@" opens the first run: every
// "@" before the first space could close it.
TEST(InertTextTest, AtSignsThatCouldMakeACodeAndControlBytesTurnToQuestionMarks) {
  ExpectShown({
      {"bob@home", "bob?home"},
      {" bob@home", " bob@home"},
      {"@1F@", "?1F?"},
      {"@CLS@", "?CLS?"},
      {"@A@B@", "?A?B?"},
      {"@EOF@ @USER@", "?EOF? ?USER@"},
      {"a@b c@d @ @", "a?b c@d @ @"},
      {" x@y@z", " x?y@z"},
      {"@@@", "???"},
      {std::string("\x1B[2J\x01"
                   "A\x7F\t\r\n"),
       "?[2J?A????"},
      {std::string("\x80\xFA\xFF@x@", 6), std::string("\x80\xFA\xFF?x?", 6)},
      {std::string("@1F@\x1B@", 6), "?1F???"},  // a control byte does not end a run
      {"", ""},
  });
}

TEST(InertTextTest, EveryControlByteTurnsToAQuestionMark) {
  for (int b = 0; b < 0x100; ++b) {
    if (b == '@' || b == '{') continue;  // code openers, above
    std::string text = "A" + std::string(1, static_cast<char>(b)) + "B";
    bool control = b < 0x20 || b == 0x7F;
    EXPECT_EQ(MakeInert(text), control ? "A?B" : text) << "byte " << b;
  }
}

TEST(InertTextTest, EveryHostsCodeFormTurnsToAQuestionMark) {
  ExpectShown({
      // Pipe and MCI codes: "|" and two bytes, neither a space.
      {"|04EVIL|CL|PA", "?04EVIL?CL?PA"},
      {"X |#1 |@x", "X ?#1 ?@x"},
      {"A | B A|", "A | B A|"},  // a space ends a "|" early, and one follows every row
      {"||||", "??||"},
      // PCBoard's "@X" colours, also with the "@" of the code before the text.
      {"@X4FTOWN", "?X4FTOWN"},
      {"BOB @x1f", "BOB ?x1f"},
      {"X4FTOWN", "?4FTOWN"},
      {"BOB @X4 @XG1  X4F", "BOB @X4 @XG1  X4F"},
      // "@NAME@" codes closed on the code's "@".
      {"CLS@", "CLS?"},
      {"EOF@ JOE", "EOF? JOE"},
      // ENiGMA's "%" and two capitals.
      {"%UN", "?UN"},
      {"100% %un %U1 %U", "100% %un %U1 %U"},
      // GameSrv's tokens, closed or not: a "}" may come later in the file.
      {"{PAUSE}", "?PAUSE}"},
      {"A{ }", "A? }"},
      // WWIV's heart codes are control bytes.
      {"\x03"
       "1RED",
       "?1RED"},
  });
}

}  // namespace
}  // namespace kst3x
