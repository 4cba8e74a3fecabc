/*
 * Tests the reading of a 52-line DOOR.SYS into a CallerRecord and the fate that decides what the
 * run does with the call. Most tests change single lines of a valid remote caller and pass the
 * file to ReadDropFile; others go through RunAnalyzer to see what reaches the console and the
 * files. The fate is NotCounted for a local call with the flag NO, Refused when the fitted values
 * are too long together, and otherwise ChartOnly or Ranked; a file with too few lines throws a
 * Failure.
 */
#include "input/drop_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/failure.h"
#include "input/caller_fields.h"
#include "run/exit_status.h"
#include "run/run.h"
#include "base/failure.h"
#include "run/analyzer.h"
#include "support/board.h"

namespace kst3x {
namespace {

// The path DropFilePath builds from the settings below; a Failure must carry it in just this form.
const char* const kDropPath = "NODE1\\door.sys";

// FA is CP437's middle dot, which fills up names on the right and towns on the left.
std::string Dots(std::size_t n) {
  return std::string(n, '\xFA');
}

Settings BoardSettingsWithFlag(const std::string& flag) {
  Settings s;
  s.localCallsFlag = flag;
  s.dataDir = "DATA\\";
  s.dropFileDir = "NODE1\\";
  return s;
}

// The map is taken by value, so the caller's copy stays as it was and calls can be nested to
// change several lines.
std::map<int, std::string> With(std::map<int, std::string> lines, int n, std::string value) {
  lines[n] = std::move(value);
  return lines;
}

// The drop file of `fake` read with `settings` and `lockout`.
DropFileReading Read(FakePlatform& fake, const Settings& settings,
                     const LockoutList& lockout = {}) {
  return ReadDropFile(fake.fs, DropFilePath(settings), settings, lockout);
}

// The two fates that go with a fully read caller, so a test may look at the fields.
bool Counted(CallFate fate) {
  return fate == CallFate::ChartOnly || fate == CallFate::Ranked;
}

// The first `count` lines of a full drop file, each ended by CR LF.
std::string FirstLines(const std::string& content, int count) {
  std::size_t end = 0;
  // The content must have at least count line ends, each CR LF. The search resumes behind the last
  // one found, so end is always the start of the next line.
  for (int i = 0; i < count; ++i) end = content.find("\r\n", end) + 2;
  return content.substr(0, end);
}

TEST(DropFileTest, EachValueIsFittedToItsField) {
  using Field = std::string CallerRecord::*;
  // The member pointer lets one table cover all fields. The speed is the odd one: its trailing
  // blanks go, it is cut to 8 characters, and a number that reads as zero, as in "" or "COM0",
  // makes it Local. Eight leading blanks leave only blanks in the field though the number is 2400;
  // blanks filling the whole window hide the number, and the call is Local.
  struct Case {
    int line;
    std::string value;
    Field field;
    std::string expected;
  } cases[] = {
      {2, "0", &CallerRecord::baud, "   Local"},
      {2, "", &CallerRecord::baud, "   Local"},
      {2, "Local", &CallerRecord::baud, "   Local"},
      {2, "COM0", &CallerRecord::baud, "   Local"},
      {2, "2400", &CallerRecord::baud, "    2400"},
      {2, "38400 ", &CallerRecord::baud, "   38400"},
      {2, "  14400", &CallerRecord::baud, "   14400"},
      {2, "2400" + std::string(10, ' '), &CallerRecord::baud, "    2400"},
      {2, "2400" + std::string(100000, ' '), &CallerRecord::baud, "    2400"},
      {2, "115200-ARQ/V42", &CallerRecord::baud, "115200-A"},
      {2, "        2400", &CallerRecord::baud, "        "},
      // The zero test reads a bounded window of the line.
      {2, std::string(kSpeedNumberWindow, ' ') + "2400", &CallerRecord::baud, "   Local"},
      {10, "JOHN SMITH", &CallerRecord::name, "JOHN SMITH" + Dots(15)},
      {10, "ABCDEFGHIJKLMNOPQRSTUVWXY", &CallerRecord::name, "ABCDEFGHIJKLMNOPQRSTUVWXY"},
      {10, "", &CallerRecord::name, Dots(25)},
      {11, "DALLAS, TX", &CallerRecord::city, Dots(20) + "DALLAS, TX"},
      {11, "", &CallerRecord::city, Dots(30)},
      {16, "1021", &CallerRecord::totalCalls, "  1021"},
      {16, "", &CallerRecord::totalCalls, "      "},
      {16, "12 ", &CallerRecord::totalCalls, "   12 "},
      {28, "3", &CallerRecord::totalUploads, "     3"},
      {29, "44", &CallerRecord::totalDownloads, "    44"},
      {48, "1234567", &CallerRecord::uploadKilobytes, "1234567"},
      {49, "89", &CallerRecord::downloadKilobytes, "     89"},
      {52, "100000", &CallerRecord::totalMessages, "100000"},
      {45, "14:32", &CallerRecord::callTime, "14:32"},
      {45, "9:05", &CallerRecord::callTime, " 9:05"},
      {45, "01:30 PM", &CallerRecord::callTime, "01:30"},
      {44, "99:99", &CallerRecord::callTime, "21:30"},  // line 44 is never the call time
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    fake.fs.AddFile(kDropPath, DropFile(With(RemoteCaller(), c.line, c.value)));
    DropFileReading reading = Read(fake, BoardSettingsWithFlag("YES"));
    // A zero speed gives ChartOnly and the others Ranked, so both are accepted. ASSERT stops
    // before the fields of any other reading are compared.
    ASSERT_TRUE(Counted(reading.fate)) << "line " << c.line << " '" << c.value.substr(0, 20) << "'";
    EXPECT_EQ(reading.caller.*c.field, c.expected)
        << "line " << c.line << " '" << c.value.substr(0, 20) << "'";
  }
}

TEST(DropFileTest, ARemoteCallerFillsEveryField) {
  FakePlatform fake;
  fake.fs.AddFile(kDropPath, DropFile(RemoteCaller()));
  // The flag NO concerns local callers only; a remote one is ranked all the same.
  DropFileReading reading = Read(fake, BoardSettingsWithFlag("NO"));
  ASSERT_EQ(reading.fate, CallFate::Ranked);
  CallerRecord expected{"JOHN SMITH" + Dots(15),
                        Dots(15) + "SPRINGFIELD, IL",
                        "    42",
                        "     7",
                        "    19",
                        "    350",
                        "   1200",
                        "    12",
                        "   38400",
                        "21:30"};
  EXPECT_EQ(reading.caller, expected);
  // The fitted widths of the first eight fields add up: 25 + 30 + 6 + 6 + 6 + 7 + 7 + 6 = 93.
  // Speed and call time aren't part of that sum.
  EXPECT_EQ(reading.callerLineLength, kCallerLineWidth);
  EXPECT_TRUE(fake.console.events.empty());
}

TEST(DropFileTest, PlannedStopsAndFailures) {
  std::string full = DropFile(RemoteCaller());
  std::string local = DropFile(With(RemoteCaller(), 2, "0"));
  std::string lines60 = full + DosLines(std::vector<std::string>(8, "EXTRA"));
  const std::optional<CallFate> Fail;  // a Failure in place of a fate
  constexpr CallFate NotCounted = CallFate::NotCounted, Refused = CallFate::Refused,
                     ChartOnly = CallFate::ChartOnly, Ranked = CallFate::Ranked;
  struct Case {
    const char* what;
    std::string content;  // empty: no drop file
    std::string flag;
    std::optional<CallFate> outcome;
    std::string console;  // what the run prints for a refusal, or the failure's reason
  } cases[] = {
      {"60 lines", lines60, "YES", Ranked, ""},
      {"local, not counted", local, "NO", NotCounted, ""},
      {"local, not counted, 2 lines", FirstLines(local, 2), "NO", NotCounted, ""},
      {"local, counted", local, "YES", ChartOnly, ""},
      {"local, flag in lower case", local, "no", ChartOnly, ""},
      {"local, flag with a blank", local, "NO ", ChartOnly, ""},
      {"remote, 2 lines", FirstLines(full, 2), "NO", Fail, kInputPastEnd},
      {"51 lines", FirstLines(full, 51), "YES", Fail, kInputPastEnd},
      {"local counted, 51 lines", FirstLines(local, 51), "YES", Fail, kInputPastEnd},
      {"1 line", FirstLines(local, 1), "NO", Fail, kInputPastEnd},
      {"empty file", "\x1A", "NO", Fail, kInputPastEnd},
      {"no file", "", "YES", Fail, kFileNotFound},
      {"26-character name", DropFile(RemoteCaller("ABCDEFGHIJKLMNOPQRSTUVWXYZ")), "YES", Refused,
       "Invalid input from DOOR.SYS file. Only got  94  characters.\n"},
      {"31-character town", DropFile(With(RemoteCaller(), 11, std::string(31, 'T'))), "YES",
       Refused, "Invalid input from DOOR.SYS file. Only got  94  characters.\n"},
      {"two long counts", DropFile(With(With(RemoteCaller(), 16, "1234567"), 52, "12345678")),
       "YES", Refused, "Invalid input from DOOR.SYS file. Only got  96  characters.\n"},
      {"huge name", DropFile(RemoteCaller(std::string(100000, 'A'))), "YES", Refused,
       "Invalid input from DOOR.SYS file. Only got  100068  characters.\n"},
      {"long call time is no error", DropFile(With(RemoteCaller(), 45, "01:30:59 PM")), "YES",
       Ranked, ""},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    fake.fs.AddDirectory("NODE1");
    if (!c.content.empty()) fake.fs.AddFile(kDropPath, c.content);
    Settings settings = BoardSettingsWithFlag(c.flag);
    // An outcome without a value equals Fail, so this picks the rows that must throw.
    if (c.outcome == Fail) {
      try {
        Read(fake, settings);
        ADD_FAILURE() << c.what << ": no failure";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.reason(), c.console) << c.what;
        EXPECT_EQ(failure.path(), kDropPath) << c.what;
      }
      continue;
    }
    DropFileReading reading = Read(fake, settings);
    EXPECT_EQ(std::optional(reading.fate), c.outcome) << c.what;
    std::string printed =
        reading.fate == Refused ? InvalidDropFileMessage(reading.callerLineLength) + "\n" : "";
    EXPECT_EQ(printed, c.console) << c.what;
    // The reader itself prints nothing, not even for a refusal; the message is built from the
    // length it returns.
    EXPECT_TRUE(fake.console.events.empty()) << c.what;
  }
}

TEST(DropFileTest, InvalidInputSoundsItsToneBeforeTheMessage) {
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.fs.AddFile(kDropPath, DropFile(RemoteCaller("ABCDEFGHIJKLMNOPQRSTUVWXYZ")));
  // A refused drop file is a planned stop, so the run still ends with the normal exit status.
  EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitOk);
  ConsoleEvent tone{ConsoleEvent::Tone, ""};
  tone.hertz = 550;
  tone.ticks = 0.5;
  std::vector<ConsoleEvent> expected = {
      tone,
      {ConsoleEvent::Line, "Invalid input from DOOR.SYS file. Only got  94  characters."},
      {ConsoleEvent::Flush, ""}};
  // What the run does after the start-up's two blank lines.
  const std::vector<ConsoleEvent>& events = fake.console.events;
  // The search runs backwards to the last blank line. The base of a reverse iterator points one
  // past the element found, so the range compared starts right after that line.
  auto blank = std::find(events.rbegin(), events.rend(), ConsoleEvent{ConsoleEvent::Line, " "});
  ASSERT_NE(blank, events.rend());
  EXPECT_EQ(std::vector<ConsoleEvent>(blank.base(), events.end()), expected);
}

// The lines of `crlf` (a CR LF file) ended in turn by each of `ends`.
std::string Rejoin(const std::string& crlf, const std::vector<std::string>& ends) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; start < crlf.size(); ++i) {
    std::size_t end = crlf.find("\r\n", start);
    out += crlf.substr(start, end - start) + ends[i % ends.size()];
    start = end + 2;
  }
  return out;
}

TEST(DropFileTest, LineEndsOfAnyKindGiveTheSameCaller) {
  std::string crlf = DropFile(RemoteCaller());
  FakePlatform reference;
  reference.fs.AddFile(kDropPath, crlf);
  DropFileReading expected = Read(reference, BoardSettingsWithFlag("YES"));
  ASSERT_EQ(expected.fate, CallFate::Ranked);
  std::string noFinalEnd = crlf.substr(0, crlf.size() - 2);
  // The variants cover single, mixed and missing final line ends, and text after a Ctrl-Z, which
  // must not be read.
  const std::string variants[] = {Rejoin(crlf, {"\n"}), Rejoin(crlf, {"\r"}),
                                  Rejoin(crlf, {"\r\n", "\n", "\r"}), noFinalEnd,
                                  noFinalEnd + "\x1A" + "junk after the end mark"};
  for (const std::string& content : variants) {
    FakePlatform fake;
    fake.fs.AddFile(kDropPath, content);
    DropFileReading reading = Read(fake, BoardSettingsWithFlag("YES"));
    ASSERT_EQ(reading.fate, CallFate::Ranked);
    EXPECT_EQ(reading.caller, expected.caller);
  }
}

TEST(DropFileTest, ThePasswordLineIsNeverShownOrWritten) {
  const std::string password = "Sw0rdf1sh-PW";
  struct Case {
    const char* what;
    std::map<int, std::string> lines;
    std::string flag;
  } cases[] = {
      {"remote caller", RemoteCaller(), "YES"},
      {"local caller counted", With(RemoteCaller(), 2, "0"), "YES"},
      {"invalid input", RemoteCaller(std::string(30, 'N')), "YES"},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AddBoard(fake.fs, c.flag);
    fake.fs.AddFile(kDropPath, DropFile(With(c.lines, 14, password)));
    RunAnalyzer({}, fake.platform);
    EXPECT_EQ(fake.console.out.find(password), std::string::npos) << c.what;
    EXPECT_EQ(fake.console.err.find(password), std::string::npos) << c.what;
    for (const auto& [key, content] : fake.fs.files) {
      // The drop file itself holds the password, so it is left out; every other file on the fake
      // disk is searched, whether the run wrote it or not.
      if (key == fake.fs.Key(kDropPath)) continue;
      EXPECT_EQ(content.find(password), std::string::npos) << c.what << ": " << key;
    }
  }
}

TEST(DropFileTest, TheRunRanksOnlyARemoteCaller) {
  // The last row has a speed field of nothing but blanks, as fitted above, and such a caller must
  // not be ranked although 2400 follows.
  struct Case {
    const char* what;
    std::string speed;
    std::string flag;
    bool ranked;
  } cases[] = {
      {"remote", "38400", "NO", true},
      {"local, counted", "0", "YES", false},
      {"local, not counted", "0", "NO", false},
      {"speed after eight blanks", "        2400", "NO", false},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AddBoard(fake.fs, c.flag);
    fake.fs.AddFile(kDropPath, DropFile(With(RemoteCaller(), 2, c.speed)));
    int status = RunAnalyzer({}, fake.platform);
    if (!c.ranked) {
      EXPECT_EQ(status, kExitOk) << c.what;
    }
    bool openedRanking = false;
    // The log lists the files the run touched, so a mention of kstcalls.txt shows that the ranking
    // was reached.
    for (const std::string& entry : fake.fs.log) {
      if (entry.find("kstcalls.txt") != std::string::npos) openedRanking = true;
    }
    EXPECT_EQ(openedRanking, c.ranked) << c.what;
  }
}

// Values that are too long stay whole, because the excess length is what gets a drop file refused.
// A field's share of the line is the larger of its width and the value's length: 3 in a field of 6
// takes 6, and 9 takes 9. The indexes rely on the table starting with name, town and calls.
TEST(CallerFieldsTest, FittingIsPureAndKeepsLongValuesWhole) {
  const CallerLineField& name = kCallerLineFields[0];
  const CallerLineField& city = kCallerLineFields[1];
  const CallerLineField& calls = kCallerLineFields[2];
  EXPECT_EQ(FitCallerValue("AB", name), "AB" + Dots(23));
  EXPECT_EQ(FitCallerValue(std::string(27, 'x'), name), std::string(27, 'x'));
  EXPECT_EQ(FitCallerValue("AB", city), Dots(28) + "AB");
  EXPECT_EQ(FitCallerValue("1234567", calls), "1234567");
  EXPECT_EQ(CallerLineShare(3, calls), 6u);
  EXPECT_EQ(CallerLineShare(9, calls), 9u);
  // The line's width must stay the sum of the field widths; a field changed without it would shift
  // the limit for refusals.
  std::size_t total = 0;
  for (const CallerLineField& field : kCallerLineFields) total += field.width;
  EXPECT_EQ(total, kCallerLineWidth);
}

}  // namespace
}  // namespace kst3x
