/*
 * Feeds single lines and a whole framed bulletin to CheckDisplayFile and compares the problems it
 * returns, word for word. The checker splits the bytes into lines, measures the columns a line
 * shows once its codes are taken out, and lists what a host or terminal could act on. Given a
 * format, it takes out that format's codes in place of the default ones. A text recognised as a
 * bulletin must also keep the frame's widths, and FormatFileCheck turns the result into the
 * printed report.
 */
#include "view/check.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A bulletin in the kst3x frame, lines joined with CR LF, no end after the last.
std::string FramedBulletin() {
  // Codes take no columns, so this line shows 1 + 75 + 1 = 77.
  std::string out = "@CLS@@1F@\xDA" + Repeat("\xC4", 75) + "\xBF\r\n";
  for (int line = 2; line <= 20; ++line) {
    // Two borders, 75 blanks and two more characters make 79 columns; the last line reaches the
    // same 79 with 2 + 77.
    out += "@1F@\xB3@1A@" + std::string(75, ' ') + "@1F@\xB3@08@\xB1\xB1\r\n";
  }
  return out + "@08@  " + Repeat("\xB1", 77);
}

// Gives the problems of the first line alone, and an empty list for a text without lines, so that
// lines[0] is not read from an empty vector.
std::vector<std::string> ProblemsOf(const std::string& line) {
  FileCheck check = CheckDisplayFile(line);
  return check.lines.empty() ? std::vector<std::string>{} : check.lines[0].problems;
}

TEST(CheckTest, FindsWhatBreaksACallersScreen) {
  using Problems = std::vector<std::string>;
  // Columns count from 1 over what shows: in "@1F@a\tb\x7F" the code takes none, so the tab is
  // column 2 and the last byte column 4. A width of 79 passes, 80 does not.
  struct Case {
    std::string line;
    Problems problems;
  } cases[] = {
      {std::string(79, 'x'), {}},
      {"@1F@" + std::string(79, 'x') + "@08@", {}},
      {std::string(80, 'x'), {"80 columns or more: wraps on an 80-column screen"}},
      {"ab\x1b[2J", {"control byte 0x1B at column 3"}},
      {"@1F@a\tb\x7F", {"control byte 0x09 at column 2", "control byte 0x7F at column 4"}},
      {"lone\rCR", {"control byte 0x0D at column 5"}},
      {"Hi @USER@!", {"\"@USER@\" at column 4 is not a colour code: a host may obey it"}},
      {"@EOF@", {"\"@EOF@\" at column 1 is not a colour code: a host may obey it"}},
      {"@1f@x", {"lower-case colour code \"@1f@\" at column 1: most hosts show it as text"}},
      {"@\xFA@", {"\"@\xC2\xB7@\" at column 1 is not a colour code: a host may obey it"}},
      {"@1F@@CLS@ok@0A@", {}},
      {"mail me @ home or @ work", {}},
      {"one@", {}},
      // The closing "@" of a sequence that is no code may open the next one.
      {"@A@B@",
       {"\"@A@\" at column 1 is not a colour code: a host may obey it",
        "\"@B@\" at column 3 is not a colour code: a host may obey it"}},
      // Other hosts' forms, also with a colour code's last "@".
      {"|04EVIL|CL",
       {"pipe code \"|04\" at column 1: Mystic, WWIV, ViSiON/3 and Synchronet obey it",
        "pipe code \"|CL\" at column 8: Mystic, WWIV, ViSiON/3 and Synchronet obey it"}},
      {"@X4FTOWN @1A@x0a",
       {"PCBoard code \"@X4F\" at column 1: PCBoard-like hosts obey it",
        "PCBoard code \"@x0a\" at column 10: PCBoard-like hosts obey it"}},
      {"@1A@CLS@ JOE",
       {"\"@CLS@\" at column 1 opens on the colour code's last \"@\": a host that reads no "
        "\"@XX@\" codes may obey it"}},
      {"%UN or %un", {"ENiGMA code \"%UN\" at column 1: ENiGMA obeys it"}},
      {"{PAUSE} {", {"GameSrv token \"{PAUSE}\" at column 1: GameSrv obeys it"}},
      {"a | b, 100% @X4 @1F@Hi@0A@ |", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ProblemsOf(c.line), c.problems) << c.line;
}

// In a twin only its own codes are taken out; every other form is reported,
// on the column where it shows.
TEST(CheckTest, FindsTheFormsForeignToATwinsFormat) {
  using Problems = std::vector<std::string>;
  // The lists are compared in order, and the kind of code goes before the column: the Pcb row has
  // column 6 ahead of column 3. In the Ans row the "@" on column 5 both ends "@X4F@" and opens
  // "@CLS@", so both are reported.
  struct Case {
    BulletinFormat format;
    std::string line;
    Problems problems;
  } cases[] = {
      {BulletinFormat::Pipe,
       "|15|17ok|PA|CL",
       {"pipe code \"|PA\" at column 3: Mystic, WWIV, ViSiON/3 and Synchronet obey it"}},
      {BulletinFormat::Pcb,
       "@X1F@CLS@ok|04@1F@",
       {"\"@1F@\" at column 6 is not of the pcb form: a host may obey it",
        "pipe code \"|04\" at column 3: Mystic, WWIV, ViSiON/3 and Synchronet obey it"}},
      {BulletinFormat::Ans,
       "\x1B[1;37m@X4F@CLS@",
       {"\"@X4F@\" at column 1 is not of the ans form: a host may obey it",
        "\"@CLS@\" at column 5 is not of the ans form: a host may obey it",
        "PCBoard code \"@X4F\" at column 1: PCBoard-like hosts obey it"}},
      {BulletinFormat::CtrlA,
       "\x01H\x01"
       "Bok%UN",
       {"ENiGMA code \"%UN\" at column 3: ENiGMA obeys it"}},
      {BulletinFormat::Asc,
       "\f{PAUSE}",
       {"GameSrv token \"{PAUSE}\" at column 1: GameSrv obeys it"}},
      {BulletinFormat::Utf8Ans, "\x1B[0m\xE2\x94\x82|", {}},
  };
  for (const Case& c : cases) {
    FileCheck check = CheckDisplayFile(c.line, c.format);
    // The next line indexes the first entry, so a wrong line count must stop the test here.
    ASSERT_EQ(check.lines.size(), 1u) << c.line;
    EXPECT_EQ(check.lines[0].problems, c.problems) << c.line;
  }
}

TEST(CheckTest, ReportsShownWidthsOfEveryLine) {
  // CR LF and a bare LF both end a line, and text after the last line end still counts as a line.
  FileCheck check = CheckDisplayFile("@1F@abc\r\n\r\nde\nlast");
  ASSERT_EQ(check.lines.size(), 4u);
  EXPECT_FALSE(check.isBulletin);
  for (std::size_t n = 0; n < 4; ++n) EXPECT_EQ(check.lines[n].number, n + 1);
  EXPECT_EQ(check.lines[0].width, 3u);
  EXPECT_EQ(check.lines[1].width, 0u);
  EXPECT_EQ(check.lines[2].width, 2u);
  EXPECT_EQ(check.lines[3].width, 4u);
  EXPECT_EQ(check.ProblemCount(), 0u);
  EXPECT_TRUE(CheckDisplayFile("").lines.empty());
}

TEST(CheckTest, BulletinLinesMustShowTheFramesWidths) {
  std::string bulletin = FramedBulletin();
  FileCheck clean = CheckDisplayFile(bulletin);
  EXPECT_TRUE(clean.isBulletin);
  ASSERT_EQ(clean.lines.size(), 21u);
  EXPECT_EQ(clean.lines[0].width, 77u);
  EXPECT_EQ(clean.lines[20].width, 79u);
  EXPECT_EQ(clean.ProblemCount(), 0u);

  // One space short on line 2, one column too many on the first line.
  std::string damaged = bulletin;
  damaged.erase(damaged.find(std::string(75, ' ')), 1);
  damaged.insert(damaged.find("\xBF"), "\xC4");
  FileCheck check = CheckDisplayFile(damaged);
  EXPECT_TRUE(check.isBulletin);
  EXPECT_EQ(check.ProblemCount(), 2u);
  EXPECT_EQ(check.lines[0].problems,
            std::vector<std::string>{"not the 77 columns of a kst3x bulletin line"});
  EXPECT_EQ(check.lines[1].problems,
            std::vector<std::string>{"not the 79 columns of a kst3x bulletin line"});

  // Without the frame, the same widths are nobody's business.
  FileCheck unframed = CheckDisplayFile(damaged.substr(5));
  // Cutting five characters removed just the opening "@CLS@"; that is enough for the text not to
  // count as a bulletin, so the two wrong widths go unreported.
  EXPECT_FALSE(unframed.isBulletin);
  EXPECT_EQ(unframed.ProblemCount(), 0u);
}

TEST(CheckTest, ReportNamesTheFileEachLineAndTheVerdict) {
  // The control byte takes a column too: "Hi " fills 1 to 3, "@USER@" 4 to 9 and the byte 10,
  // which is also the width.
  EXPECT_EQ(FormatFileCheck("a.bbs", CheckDisplayFile("ok\r\nHi @USER@\x07")),
            "a.bbs: 2 lines\n"
            "   1    2\n"
            "   2   10  control byte 0x07 at column 10; "
            "\"@USER@\" at column 4 is not a colour code: a host may obey it\n"
            "a.bbs: 2 problems\n");
  std::string report = FormatFileCheck("b.bbs", CheckDisplayFile(FramedBulletin()));
  EXPECT_TRUE(report.starts_with("b.bbs: 21 lines, a kst3x bulletin\n   1   77\n   2   79\n"))
      << report;
  EXPECT_TRUE(report.ends_with("  21   79\nb.bbs: clean\n")) << report;
}

}  // namespace
}  // namespace kst3x
