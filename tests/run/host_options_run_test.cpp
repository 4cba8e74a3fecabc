// Whole runs with the option lines for what real hosts write into DOOR.SYS,
// on drop files shaped after those hosts: a constant or 12-hour call time, the
// original 31-line form, UTF-8 names, long towns, COM0 with a speed, a speed
// every caller shares.
#include <gtest/gtest.h>

#include "run/exit_status.h"
#include "run/analyzer.h"
#include "support/board.h"
#include "text/fields.h"

namespace kst3x {
namespace {

// Each case makes drop file text with HostFile or one of the host-shaped builders, and Call puts
// it on a new fake board with the option lines, runs the analyzer once and reads the written files
// back into an Outcome. The tests then compare the chart band, fixed columns of the ranking lines,
// and the console or standard error text. Because Call shares no board between cases, one call is
// one count in the chart. The label, dry-run and wrong-value tests look further, at a board kept
// over several runs, at an unchanged file system and at the settings line named in the error.
const std::string kTownCut = "Llanfairpwllgwyngyll, Anglesey";
// The town field holds 30 characters and kTownCut fills it exactly, so these 34 are four too many
// and a cut must give back kTownCut.
const std::string kTown34 = kTownCut + ", UK";
// 25 letters, 32 bytes of UTF-8.
const std::string kUtf8Name =
    "Zo\xC3\xAB \xC5\x81\xC3\xB3\xC5\x9B\xC4\x87 Ma\xC5\x82gorzata K\xC3\xBChne";
// What conversion must give: letters that CP437 has, such as the e with diaeresis (0x89), become
// its byte, and Polish letters it lacks fall back to the plain letter. The result is 25 bytes and
// fills the name field with no padding.
const std::string kUtf8NameCp437 = "Zo\x89 L\xA2sc Malgorzata K\x81hne";

// Drop files after the hosts they are named for.
std::string WwivLike() {  // LF ends; line 44 when the file was made, 45 always 00:01
  return HostFile({{44, "21:30"}, {45, "00:01"}}, 52, "\n");
}
// On a 12-hour clock 09:30 may be morning or evening, so the drop file alone can't settle the
// band.
std::string EnigmaLike() {  // 57600 always; 44 and 45 this login on a 12-hour clock
  return HostFile({{2, "57600"}, {44, "09:30"}, {45, "09:30"}});
}
// A count above 31 gives files longer than the original form but not yet full, which the tests use
// to find where the short reading stops.
std::string MaximusLike(int count = 31) {  // the original form, LF ends
  return HostFile({{1, "COM1"}, {2, "57600"}}, count, "\n");
}

// What one run left behind. A ranking line stays empty when the caller was refused, locked out or
// not ranked, so the tests read "not ranked" from an empty callers while band tells whether the
// chart counted the call.
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
  int band = 0;          // the chart's band that counted the call, 1 to 8; 0 for none
  std::string callers;   // first line of kstcalls.txt, "" when none was written
  std::string uploads;   // first line of kstuls.txt
  std::string messages;  // first line of kstmsgs.txt
  std::string lastTen;   // first line of kstlst10.txt
};

// Without a line end, find gives npos and the whole text comes back; empty text stays empty.
std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find("\r\n"));
}

Outcome Call(const std::string& optionLines, const std::string& dropFile,
             const std::string& lockout = "", const std::string& localCallsFlag = "YES") {
  FakePlatform fake;
  AddBoard(fake.fs, localCallsFlag);
  fake.fs.AddFile("kst3x.cfg", BoardSettings(localCallsFlag) + optionLines + "\r\n");
  fake.fs.AddFile("DATA\\KST3X.LST", lockout);
  fake.fs.AddFile("NODE1\\door.sys", dropFile);
  Outcome o;
  o.status = RunAnalyzer({}, fake.platform);
  o.out = fake.console.out;
  o.err = fake.console.err;
  std::string times = fake.fs.Content("DATA\\ksttimes.txt");
  // The first eight lines of the call-time file are the bands' counters. Each pass tests the line
  // at the front, then erases it with its CR LF so that the next band moves up. On a new board the
  // counted band reads " 1 " and the others " 0 "; with no file the loop doesn't start and band
  // stays 0.
  for (int band = 1; band <= 8 && !times.empty(); ++band) {
    if (times.starts_with(" 1 ")) o.band = band;
    times.erase(0, times.find("\r\n") + 2);
  }
  o.callers = FirstLine(fake.fs.Content("DATA\\kstcalls.txt"));
  o.uploads = FirstLine(fake.fs.Content("DATA\\kstuls.txt"));
  o.messages = FirstLine(fake.fs.Content("DATA\\kstmsgs.txt"));
  o.lastTen = FirstLine(fake.fs.Content("DATA\\kstlst10.txt"));
  return o;
}

// A Last Ten line is 71 characters, with the time at offset 56. A shorter or missing line gives
// "", so a failed run shows as a mismatch and substr doesn't throw.
std::string TimeColumn(const std::string& lastTenLine) {
  return lastTenLine.size() < 71 ? "" : lastTenLine.substr(56, 5);
}

// The speed takes the last eight characters, offsets 63 to 70, with its padding kept so that the
// tests can check the alignment.
std::string SpeedColumn(const std::string& lastTenLine) {
  return lastTenLine.size() < 71 ? "" : lastTenLine.substr(63, 8);
}

// The fake clock reads 13:45:07: band 4, from 12:00.
TEST(HostOptionsRunTest, CallTimeChoosesTheLineOrTheClock) {
  // The three sources land in different bands for the WWIV-like file: 00:01 in 1, 21:30 in 7 and
  // the clock's 13:45 in 4. A wrong source therefore fails both the band and the time check. The
  // ENiGMA-like clock case also shows that option names and values ignore case, need no blanks
  // around "=" and may be followed by a ";" comment.
  struct Case {
    const char* what;
    std::string options;
    std::string dropFile;
    int band;
    std::string time;
  } cases[] = {
      {"WWIV-like, line 45", "", WwivLike(), 1, "00:01"},
      {"WWIV-like, line 44", "CallTime = line44", WwivLike(), 7, "21:30"},
      {"WWIV-like, clock", "CallTime = clock", WwivLike(), 4, "13:45"},
      {"ENiGMA-like, line 45", "", EnigmaLike(), 3, "09:30"},
      {"ENiGMA-like, clock", "calltime=CLOCK ; 12-hour times", EnigmaLike(), 4, "13:45"},
      {"the last line wins", "CallTime = clock\r\nCallTime = line44\r\nCallTime = line45",
       WwivLike(), 1, "00:01"},
  };
  for (const Case& c : cases) {
    Outcome o = Call(c.options, c.dropFile);
    ASSERT_EQ(o.status, kExitOk) << c.what << o.err;
    EXPECT_EQ(o.band, c.band) << c.what;
    EXPECT_EQ(TimeColumn(o.lastTen), c.time) << c.what;
  }
}

TEST(HostOptionsRunTest, DropFileLines31ReadsTheOriginalForm) {
  // The name padded to 25 and the town padded on its left to 30: 15 dots after the name and 15
  // before the town make the 30 here, 55 characters in all.
  const std::string name = "JOHN SMITH" + std::string(30, kMiddleDot) + "SPRINGFIELD, IL";
  struct Case {
    const char* what;
    std::string options;
    std::string dropFile;
    int status;
    int band;
    std::string uploads;  // columns 56 to 71 of the uploaders' line
    std::string time;
  } cases[] = {
      {"31 lines, no option", "", MaximusLike(), kExitFailure, 0, "", ""},
      {"31 lines", "DropFileLines = 31", MaximusLike(), kExitOk, 4, "      7       0k", "13:45"},
      {"43 lines", "DropFileLines = 31", MaximusLike(43), kExitOk, 4, "      7       0k", "13:45"},
      {"44 lines", "DropFileLines = 31", MaximusLike(44), kExitFailure, 0, "", ""},
      {"52 lines", "DropFileLines = 31", HostFile({}), kExitOk, 7, "      7     350k", "21:30"},
      {"31 lines, the clock in any case", "DropFileLines = 31\r\nCallTime = line44", MaximusLike(),
       kExitOk, 4, "      7       0k", "13:45"},
  };
  for (const Case& c : cases) {
    Outcome o = Call(c.options, c.dropFile);
    EXPECT_EQ(o.status, c.status) << c.what;
    EXPECT_EQ(o.band, c.band) << c.what;
    if (c.status == kExitFailure) {
      EXPECT_NE(o.err.find("Input past end of file"), std::string::npos) << c.what << o.err;
      EXPECT_EQ(o.callers, "") << c.what;
      // The failed run wrote no ranking line, and substr(55) on an empty string would throw.
      continue;
    }
    EXPECT_EQ(o.uploads.substr(0, 55), name) << c.what;
    EXPECT_EQ(o.uploads.substr(55), c.uploads) << c.what;
    // Band 7 marks the 52-line case, where the message count was read from the file; the short
    // form gives 0.
    EXPECT_EQ(o.messages.substr(55, 6), c.options.empty() || c.band == 7 ? "    12" : "     0")
        << c.what;
    EXPECT_EQ(TimeColumn(o.lastTen), c.time) << c.what;
  }
}

TEST(HostOptionsRunTest, DropFileTextUtf8TurnsNamesAndTheListIntoCp437) {
  const std::string utf8Caller = HostFile({{10, kUtf8Name}, {11, "Krak\xC3\xB3w"}});
  // Without the option the name's 32 bytes overflow its 25 columns by 7, so the caller line is 100
  // characters, not 93, and is refused. The lock-out case needs the list converted as well as the
  // name, or the two would not match. The lone byte 0x82 is not valid UTF-8, so that name is kept
  // as CP437.
  struct Case {
    const char* what;
    std::string options;
    std::string dropFile;
    std::string lockout;
    std::string out;      // a line the console must show, or ""
    std::string callers;  // the callers' first line, cut before the count
  } cases[] = {
      {"UTF-8, no option", "", utf8Caller, "",
       "Invalid input from DOOR.SYS file. Only got  100  characters.", ""},
      {"UTF-8 name and town", "DropFileText = utf-8", utf8Caller, "", "",
       kUtf8NameCp437 + std::string(24, kMiddleDot) + "Krak\xA2w"},
      {"UTF-8 lock-out list", "DropFileText = UTF-8", utf8Caller, kUtf8Name + "\r\n", "", ""},
      {"CP437 bytes stay", "DropFileText = utf-8", HostFile({{10, "REN\x82"}}), "", "",
       "REN\x82" + std::string(21, kMiddleDot) + std::string(15, kMiddleDot) + "SPRINGFIELD, IL"},
  };
  for (const Case& c : cases) {
    Outcome o = Call(c.options, c.dropFile, c.lockout);
    ASSERT_EQ(o.status, kExitOk) << c.what << o.err;
    if (!c.out.empty()) {
      EXPECT_NE(o.out.find(c.out + "\n"), std::string::npos) << c.what << o.out;
    }
    EXPECT_EQ(o.callers.substr(0, std::min<std::size_t>(o.callers.size(), 55)), c.callers)
        << c.what;
    // A refused caller is in no band, though the run still ends with kExitOk; a locked-out one is
    // still counted in the chart.
    EXPECT_EQ(o.band, c.out.empty() ? 7 : 0) << c.what;
  }
}

TEST(HostOptionsRunTest, LongValuesCutFitsTheValueAndSaysSo) {
  struct Case {
    const char* what;
    std::string options;
    std::map<int, std::string> lines;
    std::string out;      // a line the console must show, or ""
    std::string err;      // standard error
    std::string callers;  // the callers' first line, up to the date
  } cases[] = {
      {"34-letter town, no option",
       "",
       {{11, kTown34}},
       "Invalid input from DOOR.SYS file. Only got  97  characters.",
       "",
       ""},
      {"34-letter town",
       "LongValues = cut",
       {{11, kTown34}},
       "",
       "kst3x: warning: door.sys line 11 is 34 characters, cut to 30\n",
       "JOHN SMITH" + std::string(15, kMiddleDot) + kTownCut + "    42"},
      {"a count too wide and a name",
       "LongValues = cut",
       {{10, "MARIA DEL CARMEN RODRIGUEZ"}, {16, "1234567"}},
       "",
       "kst3x: warning: door.sys line 10 is 26 characters, cut to 25\n"
       "kst3x: warning: door.sys line 16 is 7 characters, cut to 6\n",
       "MARIA DEL CARMEN RODRIGUE" + std::string(15, kMiddleDot) + "SPRINGFIELD, IL999999"},
      {"26 UTF-8 letters",
       "LongValues = cut\r\nDropFileText = utf-8",
       {{10, kUtf8Name + "s"}},
       "",
       "kst3x: warning: door.sys line 10 is 26 characters, cut to 25\n",
       kUtf8NameCp437 + std::string(15, kMiddleDot) + "SPRINGFIELD, IL    42"},
  };
  for (const Case& c : cases) {
    Outcome o = Call(c.options, HostFile(c.lines));
    ASSERT_EQ(o.status, kExitOk) << c.what << o.err;
    if (!c.out.empty()) {
      EXPECT_NE(o.out.find(c.out + "\n"), std::string::npos) << c.what << o.out;
    }
    EXPECT_EQ(o.err, c.err) << c.what;
    // 61 characters are the name (25), the town (30) and the count (6), which leaves out the date.
    EXPECT_EQ(o.callers.substr(0, std::min<std::size_t>(o.callers.size(), 61)), c.callers)
        << c.what;
  }
}

TEST(HostOptionsRunTest, LocalWhenPortTakesComZeroAsALocalSession) {
  const std::string console = HostFile({{1, "COM0:"}, {2, "38400"}});
  const std::string zeroSpeed = HostFile({{1, "COM1:"}, {2, "0"}});
  // NotCounted leaves no trace in the chart or the callers' file, ChartOnly has a band but no
  // callers' line, and Ranked has both.
  enum Fate { NotCounted, ChartOnly, Ranked };
  // The flag decides what becomes of a local call: YES keeps it in the chart, NO drops it. With
  // LocalWhen = port, speed 0 on COM1 is not local, so NO doesn't drop it from the chart, yet it
  // still stays out of the rankings.
  struct Case {
    const char* what;
    std::string options;
    std::string dropFile;
    std::string flag;
    Fate fate;
  } cases[] = {
      {"COM0 with a speed", "", console, "YES", Ranked},
      {"by the port", "LocalWhen = port", console, "YES", ChartOnly},
      {"by the port, not counted", "LocalWhen = port", console, "NO", NotCounted},
      {"any case, trailing blanks", "LocalWhen = PORT", HostFile({{1, "com0  "}}), "NO",
       NotCounted},
      {"either, by the speed", "LocalWhen = either", zeroSpeed, "NO", NotCounted},
      {"either, by the port", "LocalWhen = either", console, "NO", NotCounted},
      {"the port alone ignores speed 0", "LocalWhen = port", zeroSpeed, "NO", ChartOnly},
      {"the port alone, COM1", "LocalWhen = port", HostFile({}), "NO", Ranked},
  };
  for (const Case& c : cases) {
    Outcome o = Call(c.options, c.dropFile, "", c.flag);
    ASSERT_EQ(o.status, kExitOk) << c.what << o.err;
    EXPECT_EQ(o.band, c.fate == NotCounted ? 0 : 7) << c.what;
    EXPECT_EQ(o.callers.empty(), c.fate != Ranked) << c.what;
  }
}

TEST(HostOptionsRunTest, SpeedLabelsShowInTheLastTenAndStayThere) {
  struct Case {
    const char* what;
    std::string options;
    std::string dropFile;
    std::string speed;
  } cases[] = {
      {"no label", "", HostFile({}), "   38400"},
      {"a label", "Speed 38400 = Telnet", HostFile({}), "  Telnet"},
      {"eight characters", "Speed 38400 = Internet", HostFile({{2, " 38400 "}}), "Internet"},
      {"another speed", "Speed 2400 = Modem", HostFile({}), "   38400"},
      {"the last line wins", "Speed 57600 = Telnet\r\nSpeed 57600 = SSH", EnigmaLike(), "     SSH"},
  };
  const Outcome plain = Call("", HostFile({}));
  for (const Case& c : cases) {
    Outcome o = Call(c.options, c.dropFile);
    ASSERT_EQ(o.status, kExitOk) << c.what << o.err;
    EXPECT_EQ(SpeedColumn(o.lastTen), c.speed) << c.what;
    // Just the cases with the same drop file as plain are compared, so a difference could come
    // from the label alone.
    if (c.dropFile == HostFile({})) {
      EXPECT_EQ(o.callers, plain.callers) << c.what;
    }
  }

  // The label is stored with the line, so it outlives the option.
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.fs.AddFile("DATA\\KST3X.LST", "");
  fake.fs.AddFile("NODE1\\door.sys", HostFile({}));
  fake.fs.AddFile("kst3x.cfg", BoardSettings() + "Speed 38400 = Telnet\r\n");
  ASSERT_EQ(RunAnalyzer({}, fake.platform), kExitOk);
  // Same board, with the label taken out of the settings, so the second run adds a line with the
  // bare number above the stored "Telnet" one.
  fake.fs.AddFile("kst3x.cfg", BoardSettings());
  ASSERT_EQ(RunAnalyzer({}, fake.platform), kExitOk);
  std::string lastTen = fake.fs.Content("DATA\\kstlst10.txt");
  EXPECT_EQ(SpeedColumn(FirstLine(lastTen)), "   38400");
  // 73 is one 71-character line and its CR LF, so this is the second line, the older call.
  EXPECT_EQ(SpeedColumn(FirstLine(lastTen.substr(73))), "  Telnet");

  // The board's JSON file shows the speed column as the Last Ten shows it.
  fake.fs.AddFile("kst3x.cfg", BoardSettings() + "Formats = json\r\n");
  ASSERT_EQ(RunAnalyzer({}, fake.platform), kExitOk);
  std::string json = fake.fs.Content("BULL\\kst3x.json");
  std::size_t firstTelnet = json.find("\"speed\": \"Telnet\"");
  EXPECT_NE(firstTelnet, std::string::npos) << json;
  // Newest calls come first, so a "38400" entry must stand before the labelled one. If it were
  // missing, find would give npos, which is not less, and the check would fail.
  EXPECT_LT(json.find("\"speed\": \"38400\""), firstTelnet) << json;
}

TEST(HostOptionsRunTest, TheDryRunShowsWhatTheOptionsDid) {
  struct Case {
    const char* what;
    std::string options;
    std::string dropFile;
    std::vector<std::string> lines;  // report lines, in order
  } cases[] = {
      {"WWIV-like, clock",
       "CallTime = clock",
       WwivLike(),
       {"Caller: JOHN SMITH: ranked, counted in the chart and the five rankings",
        "  the call's time \"13:45\" from the clock (CallTime = clock)"}},
      {"31 lines",
       "DropFileLines = 31",
       MaximusLike(),
       {"  read as the original 31-line form (DropFileLines = 31): lines 48, 49 and 52 as 0",
        "  the call's time \"13:45\" from the clock"}},
      {"COM0 with a speed",
       "LocalWhen = port",
       HostFile({{1, "COM0:"}}),
       {"Caller: JOHN SMITH: counted in the call-time chart only, being a local caller (line 1"
        " names port COM0)",
        "  local: line 1 names port COM0 (LocalWhen)"}},
      {"34-letter town",
       "LongValues = cut\r\nSpeed 38400 = Telnet",
       HostFile({{11, kTown34}}),
       {"  door.sys line 11 is 34 characters, cut to 30 (LongValues = cut)",
        "  the Last Ten speed column shows \"  Telnet\" (Speed)"}},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AddBoard(fake.fs);
    fake.fs.AddFile("kst3x.cfg", BoardSettings() + c.options + "\r\n");
    fake.fs.AddFile("DATA\\KST3X.LST", "");
    fake.fs.AddFile("NODE1\\door.sys", c.dropFile);
    // A copy of the whole file map, names and contents, so a file added, changed or removed by the
    // dry run would show.
    std::map<std::string, std::string> before = fake.fs.files;
    EXPECT_EQ(RunAnalyzer({"--dry-run"}, fake.platform), kExitOk) << c.what;
    EXPECT_EQ(fake.fs.files, before) << c.what;
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      // The search starts again at the last match, which enforces the order but lets other lines
      // stand between. It must not skip the whole match: the newline that ends one line is also
      // the one that opens the next.
      at = fake.console.out.find("\n" + line + "\n", at);
      ASSERT_NE(at, std::string::npos) << c.what << ": " << line << "\n" << fake.console.out;
    }
  }
}

TEST(HostOptionsRunTest, AWrongValueStopsTheRunNamingTheLine) {
  struct Case {
    std::string line;
    std::string err;
  } cases[] = {
      {"CallTime = noon", "CallTime takes line45, line44 or clock, not \"noon\""},
      {"DropFileLines = 40", "DropFileLines takes 52, 31, maximus or 51, not \"40\""},
      {"LongValues = wrap", "LongValues takes drop or cut, not \"wrap\""},
      {"DropFileText = latin1", "DropFileText takes cp437 or utf-8, not \"latin1\""},
      {"LocalWhen = never", "LocalWhen takes speed, port or either, not \"never\""},
      {"Speed 38400 = Telnet/SSH", "Speed takes a text of 1 to 8 characters, not \"Telnet/SSH\""},
      {"Speed fast = Telnet", "Speed takes a speed in digits before \"=\", not \"fast\""},
  };
  for (const Case& c : cases) {
    Outcome o = Call(c.line, HostFile({}));
    EXPECT_EQ(o.status, kExitFailure) << c.line;
    // The comparison is exact, so the run must print this one message and nothing else.
    EXPECT_EQ(o.err, "kst3x: kst3x.cfg line 12: " + c.err + "\n") << c.line;
    // No band means the run stopped before it counted the call.
    EXPECT_EQ(o.band, 0) << c.line;
  }
}

}  // namespace
}  // namespace kst3x
