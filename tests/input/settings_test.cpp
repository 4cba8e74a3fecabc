#include "input/settings.h"

#include "input/option_lines.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/board.h"
#include "support/fake_platform.h"

namespace kst3x {
namespace {

// The content is stored under the name that LoadSettings reads when it is given no path, which is
// also the name the failure messages quote.
Settings LoadFrom(const std::string& content) {
  FakeFileSystem fs;
  fs.AddFile("kst3x.cfg", content);
  return LoadSettings(fs);
}

// Eleven lines with `line` (1 to 11) replaced.
std::string WithLine(int line, const std::string& value) {
  std::vector<std::string> lines = {"YES", "DATA", "NODE1", "a", "b", "c", "d", "e", "f", "g", "h"};
  // `line` counts from 1 and the vector from 0, so a number outside 1 to 11 would index outside
  // the vector.
  lines[static_cast<std::size_t>(line - 1)] = value;
  return DosLines(lines);
}

TEST(LoadSettingsTest, ValuesByPosition) {
  Settings s = LoadFrom(BoardSettings());
  EXPECT_EQ(s.localCallsFlag, "YES");
  // The two directories are stored with a backslash appended, so a file name can follow directly;
  // the bulletin paths and footers get none.
  EXPECT_EQ(s.dataDir, "DATA\\");
  EXPECT_EQ(s.dropFileDir, "NODE1\\");
  EXPECT_EQ(s.callersBulletin, "BULL\\TOP10.BBS");
  EXPECT_EQ(s.messageWritersBulletin, "BULL\\MSGS.BBS");
  EXPECT_EQ(s.uploadersBulletin, "BULL\\ULS.BBS");
  EXPECT_EQ(s.downloadersBulletin, "BULL\\DLS.BBS");
  EXPECT_EQ(s.lastTenBulletin, "BULL\\LAST10.BBS");
  EXPECT_EQ(s.callTimesBulletin, "BULL\\TIMES.BBS");
  EXPECT_EQ(s.footerLine1, "Footer one");
  EXPECT_EQ(s.footerLine2, "Footer two");
}

TEST(LoadSettingsTest, CommentsTrimmingAndSeparators) {
  // The rows fix the order of the cleaning steps: the text from the first semicolon on goes, then
  // trailing spaces, then whatever exceeds the length limit. Leading spaces and tabs stay. A
  // directory gets its backslash without a look at what it ends in, so an empty one becomes "\"
  // and "C:\BBS\" ends in two.
  struct Case {
    int line;
    std::string raw;
    // A pointer to member lets one table check different string fields of Settings, applied below
    // with `.*`.
    std::string Settings::*member;
    std::string want;
  } cases[] = {
      {1, "NO   ; do not count local calls", &Settings::localCallsFlag, "NO"},
      {1, "no", &Settings::localCallsFlag, "no"},
      {1, " NO", &Settings::localCallsFlag, " NO"},
      {1, "", &Settings::localCallsFlag, ""},
      {2, "; only a comment", &Settings::dataDir, "\\"},
      {2, "C:\\BBS\\", &Settings::dataDir, "C:\\BBS\\\\"},
      {2, "DATA\t; tab stays", &Settings::dataDir, "DATA\t\\"},
      {3, "  NODE1  ", &Settings::dropFileDir, "  NODE1\\"},
      {4, "TOP.BBS;x;y", &Settings::callersBulletin, "TOP.BBS"},
      {10, "", &Settings::footerLine1, ""},
      {11, std::string(80, 'f'), &Settings::footerLine2, std::string(75, 'f')},
      // Spaces inside the first 75 stay when a later byte of the value follows them.
      {10, std::string(70, 'f') + std::string(10, ' ') + "g", &Settings::footerLine1,
       std::string(70, 'f') + std::string(5, ' ')},
      {10, std::string(70, 'f') + std::string(10, ' ') + "; g", &Settings::footerLine1,
       std::string(70, 'f')},
      // Other values are held to one byte beyond the longest path.
      {1, "NO" + std::string(5000, ' ') + "X", &Settings::localCallsFlag,
       "NO" + std::string(kLongestPath - 1, ' ')},
      {1, "NO" + std::string(5000, ' ') + "; X", &Settings::localCallsFlag, "NO"},
      {4, std::string(5000, 'x'), &Settings::callersBulletin, std::string(kLongestPath + 1, 'x')},
  };
  for (const Case& c : cases) {
    // Trimming before cutting shows in the footer rows: 70 letters, 10 spaces and "g" have no
    // trailing space to trim, so the cut at 75 leaves 70 letters and 5 spaces. With "; g" instead,
    // the comment goes first, the 10 spaces become trailing and are trimmed, and 70 letters
    // remain.
    EXPECT_EQ(LoadFrom(WithLine(c.line, c.raw)).*c.member, c.want) << c.line << ": " << c.raw;
  }
}

// Options set per argument keep one entry per argument, in the order of the
// lines that took effect; a speed is the same however many zeros lead it.
TEST(LoadSettingsTest, OneEntryPerOptionAndArgument) {
  Settings s =
      LoadFrom(BoardSettings() +
               DosLines({"Speed 38400 = Telnet", "Drive c = /a", "FormatExtension ans = A1",
                         "Speed 0 = Local", "Speed 038400 = Net", "Drive C = /b", "Formats = ans",
                         "FormatExtension ANS = A2", "Drive D = /d", "Speed 00 = Console"}));
  // Each entry is flattened to "line name argument value", so one comparison covers the fields,
  // the number of entries and their order. An option without an argument shows two spaces, as in
  // "18 Formats  ans".
  std::vector<std::string> shown;
  for (const ReadOptionLine& line : s.optionLines) {
    shown.push_back(std::to_string(line.line) + " " + line.name + " " + line.argument + " " +
                    line.value);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"16 Speed 038400 Net", "17 Drive C /b",
                                             "18 Formats  ans", "19 FormatExtension ANS A2",
                                             "20 Drive D /d", "21 Speed 00 Console"}));
  EXPECT_EQ(s.replacedOptionLines, 4u);
  // The speed keys have lost their leading zeros, "038400" becoming "38400" and "00" becoming "0",
  // while the recorded option lines above keep the argument as it was typed.
  EXPECT_EQ(s.host.speedLabels, (SpeedLabels{{"0", "Console"}, {"38400", "Net"}}));
  EXPECT_EQ(s.drives.Folder('C'), "/b");
  EXPECT_EQ(s.formats.extensions.at(BulletinFormat::Ans), "A2");
}

// A line longer than any value could be is refused as an invalid value of
// its option, the start of what it holds quoted, never cut into a shorter
// value or taken for a line that names no option.
TEST(LoadSettingsTest, OverLongOptionLinesAreRefusedAsTheirValue) {
  const std::string huge(100'000'000, '1');
  // Builds a list made of valid names alone that runs past the bytes kept of a line. Cut at that
  // limit it could still pass as a correct list, so only noticing the length gets it refused.
  // "Formats = " takes 10 bytes, hence the substr(10, 60) for the quoted start of the value.
  const std::string formats = [] {
    std::string list = "Formats = ";
    while (list.size() < kOptionLineKeep + 10) list += "ans, ";
    return list;
  }();
  struct Case {
    std::string line;
    std::string problem;
  } cases[] = {
      {formats, "Formats takes ans, utf8ans, asc, pipe, pcb, ctrla, html or json, not \"" +
                    formats.substr(10, 60) + "...\""},
      {"Speed 38400 = " + huge,
       "Speed takes a text of 1 to 8 characters, not \"" + huge.substr(0, 60) + "...\""},
      {"Speed " + huge + " = Telnet",
       "Speed takes a speed in digits before \"=\", not \"" + huge.substr(0, 60) + "...\""},
      {"FormatExtension " + std::string(9000, 'a') + " = X",
       "FormatExtension takes a format name (ans, utf8ans, asc, pipe, pcb or ctrla) before "
       "\"=\", not \"" +
           std::string(60, 'a') + "...\""},
      {"LockWait = " + std::string(9000, '0') + "5",
       "LockWait takes a whole number from 0 to 3600, not \"" + std::string(60, '0') + "...\""},
  };
  for (const Case& c : cases) {
    try {
      LoadFrom(BoardSettings() + "LockWait = 5\r\n" + c.line + "\r\n");
      ADD_FAILURE() << c.problem << ": accepted";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.reason(), "kst3x.cfg line 13: " + c.problem);
    }
  }
  // Past the kept bytes without an "=", or with one only in its comment, a
  // line is text, as a short one is.
  for (const std::string& line : {"Speed " + huge, "Speed " + huge + " ; = x"}) {
    // Without an "=" outside a comment the line is no option, even though it starts with an
    // option's name, so it must land in the ignored lines and raise no failure.
    Settings s = LoadFrom(BoardSettings() + line + "\r\n");
    ASSERT_EQ(s.ignoredLines.size(), 1u);
    EXPECT_TRUE(s.optionLines.empty());
  }
}

TEST(LoadSettingsTest, AcceptsLfOnlyAndIgnoresWhatFollowsLineEleven) {
  // The last line has no line end and the two extra lines hold no "=", so this also covers a file
  // that stops in the middle of a line.
  Settings s = LoadFrom("NO\nDATA\nNODE\na\nb\nc\nd\ne\nf\ng\nh\ntwelfth\nthirteenth");
  EXPECT_EQ(s.localCallsFlag, "NO");
  EXPECT_EQ(s.footerLine2, "h");
}

TEST(LoadSettingsTest, OptionLinesTakeEffectTheLastOneWinning) {
  Settings s =
      LoadFrom(BoardSettings() +
               DosLines({"", "; LockWait = 1", "LockWait = 5   ; short", "Notes follow",
                         "lockwait=7", "\t ", "Colour = yes", "LockWait 9", "LOCKWAIT = 0012"}));
  // Leading zeros do not make the number octal: "0012" gives 12, not 10.
  EXPECT_EQ(s.lockWaitSeconds, 12);
  // One entry per option: the line that took effect.
  ASSERT_EQ(s.optionLines.size(), 1u);
  EXPECT_EQ(s.optionLines[0].line, 20);
  // The name is recorded in the table's spelling, not as typed on the line, while the value keeps
  // its zeros.
  EXPECT_EQ(s.optionLines[0].name, "LockWait");
  EXPECT_EQ(s.optionLines[0].value, "0012");
  EXPECT_EQ(s.replacedOptionLines, 2u);
  ASSERT_EQ(s.ignoredLines.size(), 3u);
  EXPECT_EQ(s.ignoredLines[0].line, 15);
  EXPECT_EQ(s.ignoredLines[0].text, "Notes follow");
  EXPECT_EQ(s.ignoredLines[1].text, "Colour = yes");
  EXPECT_EQ(s.ignoredLines[2].text, "LockWait 9");
  // With no LockWait line the wait is 30 seconds.
  EXPECT_EQ(LoadFrom(BoardSettings()).lockWaitSeconds, 30);
}

// A Formats line replaces the whole earlier choice, html and json included, so "Formats = asc"
// after "Formats = html" turns html off and an empty list clears the twins. Names may be separated
// by commas, spaces or both. Duplicates collapse and the result has a fixed order: "CTRLA pcb,pipe
// ANS,,ans" gives Ans, Pipe, Pcb, CtrlA.
TEST(LoadSettingsTest, TheTwinLinesSetTheFormats) {
  using F = BulletinFormat;
  struct Case {
    std::vector<std::string> lines;
    std::vector<F> twins;
    bool ice;
    std::map<F, std::string> extensions;
    // html and json are flags beside the twins, not members of that list; the defaults let rows
    // that don't ask for them leave them out.
    bool html = false;
    bool json = false;
  } cases[] = {
      {{}, {}, false, {}},
      {{"Formats = ans, utf8ans, asc"}, {F::Ans, F::Utf8Ans, F::Asc}, false, {}},
      {{"formats = CTRLA pcb,pipe  ANS,,ans"}, {F::Ans, F::Pipe, F::Pcb, F::CtrlA}, false, {}},
      {{"Formats = ans", "Formats = asc"}, {F::Asc}, false, {}},
      {{"Formats = ans", "Formats ="}, {}, false, {}},
      {{"Formats = HTML asc"}, {F::Asc}, false, {}, true},
      {{"Formats = html", "Formats = asc"}, {F::Asc}, false, {}, false},
      {{"Formats = json,Html"}, {}, false, {}, true, true},
      {{"Ice = YES"}, {}, true, {}},
      {{"Ice = yes", "ice=no"}, {}, false, {}},
      {{"FormatExtension pipe = ASC", "FormatExtension Utf8Ans = u-8_a"},
       {},
       false,
       {{F::Pipe, "ASC"}, {F::Utf8Ans, "u-8_a"}}},
      {{"FormatExtension asc = TXT", "FormatExtension asc = DOC"}, {}, false, {{F::Asc, "DOC"}}},
  };
  for (const Case& c : cases) {
    Settings s = LoadFrom(BoardSettings() + DosLines(c.lines));
    std::string what = c.lines.empty() ? "no lines" : c.lines.front();
    EXPECT_EQ(s.formats.twins, c.twins) << what;
    EXPECT_EQ(s.formats.ice, c.ice) << what;
    EXPECT_EQ(s.formats.extensions, c.extensions) << what;
    EXPECT_EQ(s.formats.html, c.html) << what;
    EXPECT_EQ(s.formats.json, c.json) << what;
  }
}

// The first rows fail on the line itself and so name file and line. The overwrite rows hold valid
// lines whose combined names collide: TIMES.BBS with the format asc yields TIMES.ASC, the name
// given to DaysBulletin. Such a failure names the two paths instead. The KSTDAYS row shows that
// the comparison ignores case.
TEST(LoadSettingsTest, WrongTwinLinesAndTakenTwinNamesFail) {
  struct Case {
    std::string line;
    std::string message;
  } cases[] = {
      {"Formats = ans, bbs",
       "kst3x.cfg line 12: Formats takes ans, utf8ans, asc, pipe, pcb, ctrla, html or json, not "
       "\"bbs\""},
      {"Formats = ansi",
       "kst3x.cfg line 12: Formats takes ans, utf8ans, asc, pipe, pcb, ctrla, html or json, "
       "not \"ansi\""},
      {"Ice = maybe", "kst3x.cfg line 12: Ice takes no or yes, not \"maybe\""},
      {"FormatExtension bbs = TXT",
       "kst3x.cfg line 12: FormatExtension takes a format name (ans, utf8ans, asc, pipe, pcb or "
       "ctrla) before \"=\", not \"bbs\""},
      {"FormatExtension ans = .ANS",
       "kst3x.cfg line 12: FormatExtension takes 1 to 8 letters, digits, \"_\" or \"-\", not "
       "\".ANS\""},
      {"FormatExtension ans = ..\\X",
       "kst3x.cfg line 12: FormatExtension takes 1 to 8 letters, digits, \"_\" or \"-\", not "
       "\"..\\X\""},
      {"FormatExtension ans = LONGERTHAN8",
       "kst3x.cfg line 12: FormatExtension takes 1 to 8 letters, digits, \"_\" or \"-\", not "
       "\"LONGERTHAN8\""},
      // The names are checked once the whole file is read, whatever the order of the lines.
      {"FormatExtension asc = bbs\r\nFormats = asc",
       "Twin would overwrite BULL\\TOP10.BBS: BULL\\TOP10.BBS"},
      // The Calls per Day bulletin's twins are checked like the others', and it
      // may not take the day file's name.
      {"HistoryDays = 30\r\nDaysBulletin = BULL\\TIMES.ASC\r\nFormats = asc",
       "Twin would overwrite BULL\\TIMES.ASC: BULL\\TIMES.ASC"},
      {"HistoryDays = 30\r\nDaysBulletin = DATA\\KSTDAYS.BBS\r\nFormats = asc\r\n"
       "FormatExtension asc = TXT",
       "Twin would overwrite DATA\\kstdays.txt: DATA\\KSTDAYS.TXT"},
      {"HistoryDays = 3661",
       "kst3x.cfg line 12: HistoryDays takes a whole number from 0 to 3660, "
       "not \"3661\""},
  };
  for (const Case& c : cases) {
    try {
      LoadFrom(BoardSettings() + c.line + "\r\n");
      // Reached only when the load raised nothing; the failure is recorded without ending the
      // test, so the remaining rows still run.
      ADD_FAILURE() << c.line;
    } catch (const Failure& f) {
      EXPECT_EQ(f.what(), c.message) << c.line;
    }
  }
}

TEST(LoadSettingsTest, IgnoredLinesAreKeptShortAndFew) {
  std::vector<std::string> lines(30, std::string(100, 'n'));
  // The surplus is counted, not stored: 30 lines come in, a fixed number is kept, each cut to the
  // shown length, and moreIgnoredLines holds the rest.
  Settings s = LoadFrom(BoardSettings() + DosLines(lines));
  ASSERT_EQ(s.ignoredLines.size(), kIgnoredLinesKept);
  EXPECT_EQ(s.ignoredLines[0].text, std::string(kIgnoredLineShown, 'n'));
  EXPECT_EQ(s.moreIgnoredLines, 30 - kIgnoredLinesKept);
}

TEST(LoadSettingsTest, WrongOptionValueFailsNamingFileAndLine) {
  FakeFileSystem fs;
  fs.AddFile("conf/board.cfg", BoardSettings() + DosLines({"LockWait = 5", "", "LockWait = soon"}));
  try {
    LoadSettings(fs, "conf/board.cfg");
    FAIL();
  } catch (const Failure& f) {
    EXPECT_STREQ(f.what(),
                 "conf/board.cfg line 14: LockWait takes a whole number from 0 to 3600, not "
                 "\"soon\"");
  }
  // A value longer than a line is kept for is refused, not cut into a valid one.
  fs.AddFile("kst3x.cfg", BoardSettings() + "LockWait = 1" + std::string(9000, '0') + "\r\n");
  EXPECT_THROW(LoadSettings(fs), Failure);
}

TEST(LoadSettingsTest, ALeadingByteOrderMarkIsSkipped) {
  // The three bytes are the UTF-8 mark. Left in place they would become part of the first value,
  // and "NO" would no longer match.
  Settings s = LoadFrom("\xEF\xBB\xBF" + WithLine(1, "NO"));
  EXPECT_EQ(s.localCallsFlag, "NO");
  EXPECT_EQ(s.dataDir, "DATA\\");
}

TEST(LoadSettingsTest, MissingOrShortFileFails) {
  FakeFileSystem fs;
  try {
    LoadSettings(fs);
    FAIL();
  } catch (const Failure& f) {
    EXPECT_STREQ(f.what(), "File not found: kst3x.cfg");
  }
  try {
    // Ten lines leave the second footer line without a value. An empty eleventh line would be
    // accepted, but a missing one is a failure with its own message.
    LoadFrom(DosLines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    FAIL();
  } catch (const Failure& f) {
    EXPECT_STREQ(f.what(), "Input past end of file: kst3x.cfg");
  }
}

}  // namespace
}  // namespace kst3x
