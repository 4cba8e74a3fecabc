// kst3x-view --drop on drop files shaped after real hosts: it names the
// option lines that would help, and with them set its verdict is the run's.
#include <gtest/gtest.h>

#include "support/board.h"
#include "support/host_drop_files.h"
#include "view/drop_doctor.h"

namespace kst3x {
namespace {

std::string HostFile(std::map<int, std::string> changes, int count = 52) {
  std::map<int, std::string> lines = RemoteCaller();
  for (const auto& [n, text] : changes) lines[n] = text;
  std::string out;
  for (int n = 1; n <= count; ++n) out += (lines.count(n) ? lines[n] : "0") + "\n";
  return out;
}

struct Outcome {
  int status;
  std::string out;
};

// Builds a new board for each call, so two calls differ only in the drop file and the options. The
// options are appended to the board's settings as they stand, so the caller supplies their line
// ends.
Outcome Explain(const std::string& drop, const std::string& optionLines) {
  FakeFileSystem fs;
  AddBoard(fs);
  fs.AddFile("kst3x.cfg", BoardSettings() + optionLines);
  fs.AddFile("DATA\\KST3X.LST", "");
  fs.AddFile("NODE1\\door.sys", drop);
  FakeConsole console;
  int status = ExplainDropFile("NODE1\\door.sys", fs, console, "kst3x.cfg", 0, "15:20:07");
  return {status, console.out};
}

TEST(DropDoctorHintsTest, NamesTheOptionThatHelpsAndHeedsItOnceSet) {
  const std::string utf8Name =
      "Zo\xC3\xAB \xC5\x81\xC3\xB3\xC5\x9B\xC4\x87 Ma\xC5\x82gorzata K\xC3\xBChne";
  // Where the status is ranked both with and without the option, the option alters only the time
  // or the speed text, and the hint is the real check. In the other cases the verdict moves too:
  // the UTF-8 name is 25 letters in 32 bytes, too long for its field until it is read as UTF-8,
  // and the town of 34 characters fits its 30 once cut.
  struct Case {
    const char* host;
    std::string drop;
    int status;          // without the option
    std::string hint;    // the hint line it prints
    std::string option;  // the option line that helps
    int statusWith;      // with it
  } cases[] = {
      {"WWIV-like", HostFile({{44, "15:01"}, {45, "00:01"}}), kDropRanked,
       "hint: \"CallTime = line44\": line 45 is 00:01, line 44 holds this call's time",
       "CallTime = line44", kDropRanked},
      {"ENiGMA-like", HostFile({{2, "57600"}, {44, "03:01"}, {45, "03:01"}}), kDropRanked,
       "hint: \"CallTime = clock\": line 45 is 03:01 while the clock says 15:20: a 12-hour time"
       " without am or pm",
       "CallTime = clock", kDropRanked},
      {"31 lines", HostFile({{2, "57600"}}, 31), kDropNotCounted,
       "hint: \"DropFileLines = 31\": the file has 31 lines, the original form; lines 48, 49 and 52"
       " then read as 0 and the call's time is the clock's",
       "DropFileLines = 31", kDropRanked},
      {"UTF-8 name", HostFile({{10, utf8Name}}), kDropNotCounted,
       "hint: \"DropFileText = utf-8\": line 10 is UTF-8 text, turned into CP437 then",
       "DropFileText = utf-8", kDropRanked},
      {"34-letter town", HostFile({{11, "Llanfairpwllgwyngyll, Anglesey, UK"}}), kDropNotCounted,
       "hint: \"LongValues = cut\": line 11 is 34 characters, 4 more than its field of 30; cut to"
       " fit, the call is counted",
       "LongValues = cut", kDropRanked},
      {"COM0 with a speed", HostFile({{1, "COM0:"}}), kDropRanked,
       "hint: \"LocalWhen = port\": line 1 names port COM0, a local session, while line 2 holds a"
       " speed",
       "LocalWhen = port", kDropChartOnly},
      {"a shared speed", HostFile({{2, "38400"}}), kDropRanked,
       "hint: \"Speed 38400 = Telnet\": many hosts write 38400 for every call; the Last Ten speed"
       " column then shows the text",
       "Speed 38400 = Telnet", kDropRanked},
  };
  for (const Case& c : cases) {
    Outcome without = Explain(c.drop, "");
    EXPECT_EQ(without.status, c.status) << c.host << without.out;
    // The line end is part of the search, so a hint with further text after it would not pass.
    EXPECT_NE(without.out.find(c.hint + "\n"), std::string::npos) << c.host << without.out;

    Outcome with = Explain(c.drop, c.option + "\r\n");
    EXPECT_EQ(with.status, c.statusWith) << c.host << with.out;
    EXPECT_NE(with.out.find("  line 12 " + c.option + "\n"), std::string::npos)
        << c.host << with.out;
    // Looks for the opening of this one hint only, because the same file may still earn hints
    // about other options.
    EXPECT_EQ(with.out.find("hint: \"" + c.option + "\""), std::string::npos) << c.host << with.out;
  }
}

TEST(DropDoctorHintsTest, WarnsOfAShortFileUnlessTheOptionsReadItsForm) {
  // The last four cases mark both ends of what the original form accepts: 31 and 43 lines pass
  // without a warning, while 30 and 44 draw it even with the option set.
  struct Case {
    int lines;
    const char* optionLines;
    bool warned;
  } cases[] = {
      {31, "", true},
      {31, "DropFileLines = 31\r\n", false},
      {43, "DropFileLines = 31\r\n", false},
      {30, "DropFileLines = 31\r\n", true},
      {44, "DropFileLines = 31\r\n", true},
  };
  for (const Case& c : cases) {
    Outcome o = Explain(HostFile({}, c.lines), c.optionLines);
    // Comparing two booleans checks that the warning is absent as well as that it is present.
    EXPECT_EQ(
        o.out.find("warning: only " + std::to_string(c.lines) + " lines") != std::string::npos,
        c.warned)
        << c.lines << " " << c.optionLines << o.out;
  }
}

// What the doctor says of the caller is the reader's locality under LocalWhen,
// never a second reading that could contradict the verdict.
TEST(DropDoctorHintsTest, SaysOfTheCallerWhatItsVerdictSays) {
  const std::string comZero = HostFile({{1, "COM0:"}, {2, "38400"}});
  struct Case {
    const char* optionLines;
    const char* caller;
    bool warnedRemote;
    const char* verdict;
  } cases[] = {
      {"", "remote: line 2 reads as a speed", true, "ranked"},
      {"LocalWhen = either\r\n", "local: line 1 names port COM0 (LocalWhen)", false,
       "call-time chart only: line 1 names port COM0"},
      {"LocalWhen = port\r\n", "local: line 1 names port COM0 (LocalWhen)", false,
       "call-time chart only: line 1 names port COM0"},
  };
  for (const Case& c : cases) {
    Outcome o = Explain(comZero, c.optionLines);
    EXPECT_NE(o.out.find(std::string("\nCaller: ") + c.caller + "\n"), std::string::npos)
        << c.optionLines << o.out;
    // This warning makes sense only while the caller is taken as remote in spite of COM0; next to
    // a local verdict it would contradict it.
    EXPECT_EQ(o.out.find("the analyzer counts this caller as remote") != std::string::npos,
              c.warnedRemote)
        << c.optionLines << o.out;
    EXPECT_NE(o.out.find(std::string("Verdict: ") + c.verdict), std::string::npos)
        << c.optionLines << o.out;
  }
  Outcome notComZero = Explain(HostFile({{1, "COM1:"}, {2, "0"}}), "LocalWhen = port\r\n");
  EXPECT_NE(notComZero.out.find("\nCaller: remote: line 1 names no port COM0 (LocalWhen)\n"),
            std::string::npos)
      << notComZero.out;
}

TEST(DropDoctorHintsTest, ProposesIcyBoardsFormForFiftyOneLines) {
  // The option is set to the wrong form on purpose. 51 lines are too many for the original form
  // and one short of the full 52, so the call is not counted and the hint has to name the other
  // value.
  Outcome o = Explain(HostFile({}, 51), "DropFileLines = 31\r\n");
  EXPECT_EQ(o.status, kDropNotCounted);
  EXPECT_NE(o.out.find("hint: \"DropFileLines = 51\": the file has 51 lines, icy_board's form:"
                       " line 5 left out, every later line one early, its text UTF-8\n"),
            std::string::npos)
      << o.out;
}

}  // namespace
}  // namespace kst3x

namespace kst3x {
namespace {

// The table of lines follows the form the settings name: MaximusNG's line 14
// is shown only as its size, and the lines after it keep their numbers
// whatever bytes it holds; icy_board's lines sit one early from line 5 on.
TEST(DropDoctorHintsTest, ShowsEachHostsFormByItsOwnNumbers) {
  // The six digest bytes include an LF, a CR and a 1A, which a reader going by line ends would
  // take for breaks or the end of the text. With the LF that closes the line they make the 7 bytes
  // expected below, and the file must still count as 31 lines.
  Outcome maximus =
      Explain(MaximusDropFile("\x8F\x0A\x3C\x0D\x1A\x99"), "DropFileLines = maximus\r\n");
  EXPECT_EQ(maximus.status, kDropRanked) << maximus.out;
  EXPECT_NE(maximus.out.find("  31 lines, LF line ends"), std::string::npos) << maximus.out;
  EXPECT_NE(maximus.out.find("  line 14, the password's digest: 7 bytes with its line end, read"
                             " over and never shown\n"),
            std::string::npos)
      << maximus.out;
  EXPECT_NE(maximus.out.find("  line 16  totalCalls"), std::string::npos) << maximus.out;
  EXPECT_NE(maximus.out.find("\"42\" -> \"    42\""), std::string::npos) << maximus.out;
  EXPECT_EQ(maximus.out.find("\x8F"), std::string::npos);
  EXPECT_EQ(maximus.out.find("warning: only"), std::string::npos) << maximus.out;

  Outcome icy = Explain(IcyBoardDropFile({{10, "K\xC3\xB6ln"}}), "DropFileLines = 51\r\n");
  EXPECT_EQ(icy.status, kDropRanked) << icy.out;
  EXPECT_NE(icy.out.find("  line 10  name              \"JOHN SMITH\""), std::string::npos)
      << icy.out;
  EXPECT_NE(icy.out.find("  line 11  city              \"K\xC3\xB6ln\" -> "), std::string::npos)
      << icy.out;
  EXPECT_EQ(icy.out.find("warning: only"), std::string::npos) << icy.out;
  // The 51-line form already implies UTF-8 text, so advice to set it separately would be
  // pointless.
  EXPECT_EQ(icy.out.find("hint: \"DropFileText"), std::string::npos) << icy.out;
}

}  // namespace
}  // namespace kst3x
