// Damaged and hostile input files, each through a whole run on the fake
// platform: every case ends as the rules say (counted, seeded, refused with
// its message, or stopped with status 255), and every file the run writes
// has exactly the bytes it should.
#include <cstddef>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/exit_status.h"
#include "support/board.h"
#include "support/seeds.h"

namespace kst3x {
namespace {

constexpr std::size_t kHundredMegabytes = 100'000'000;

const char* const kCallsPath = "DATA\\kstcalls.txt";
const char* const kTimesPath = "DATA\\ksttimes.txt";

std::string Dots(std::size_t n) {
  return std::string(n, '\xFA');
}

// JOHN SMITH of SPRINGFIELD, IL with 42 calls, as the fake clock's date writes it.
const std::string kJohnCalls =
    "JOHN SMITH" + Dots(15) + Dots(15) + "SPRINGFIELD, IL" + "    42" + "  " + "01-02-25";

// `first` followed by Calls seed lines up to ten lines, as a saved file.
std::string CallsFile(std::vector<std::string> first) {
  while (first.size() < 10) first.push_back(kCallsSeed);
  return DosLines(first);
}

// A call-time file of eight counter texts (each as written, blanks included)
// and a since-line.
std::string TimesFile(const std::vector<std::string>& counters, const std::string& since = "") {
  std::vector<std::string> lines = counters;
  lines.push_back(since);
  return DosLines(lines);
}

// The call-time file after one call at 21:30 on a board that had none.
const std::string kFirstCallTimes =
    TimesFile({" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 "});

// A Calls line of `name` in CITY with `count` as its count field, dated 01-02-25.
std::string CallsLine(const std::string& name, const std::string& count) {
  return name + Dots(25 - name.size()) + Dots(26) + "CITY" + std::string(6 - count.size(), ' ') +
         count + "  01-02-25";
}

// The run counted JOHN SMITH as its first caller: call-time file and callers' file.
void ExpectFirstCallCounted(const Board& board) {
  EXPECT_EQ(board.Err(), "");
  EXPECT_EQ(board.File(kTimesPath), kFirstCallTimes);
  EXPECT_EQ(board.File(kCallsPath), CallsFile({kJohnCalls}));
}

// Counted in the call-time file, then stopped before any ranking file.
void ExpectCountedNotRanked(const Board& board) {
  EXPECT_EQ(board.Err(), "");
  EXPECT_EQ(board.File(kTimesPath), kFirstCallTimes);
  EXPECT_FALSE(board.Has(kCallsPath));
  EXPECT_FALSE(board.Has("BULL\\TOP10.BBS"));
}

// Stopped with status 255 and `message` before the call-time file.
void ExpectStoppedUntouched(const Board& board, int status, const std::string& message) {
  EXPECT_EQ(status, kExitFailure);
  EXPECT_EQ(board.Err(), "kst3x: " + message + "\n");
  EXPECT_FALSE(board.Has(kTimesPath));
  EXPECT_FALSE(board.Has("BULL\\TIMES.BBS"));
}

// A fresh board with `content` at `path`: the run stops with `failure`
// touching nothing, or (failure null) counts the first call.
void ExpectStoppedOrCounted(const char* path, const std::string& content, const char* failure) {
  SCOPED_TRACE(path);
  Board board;
  board.Add(path, content);
  int status = board.Run();
  if (failure) {
    ExpectStoppedUntouched(board, status, failure);
  } else {
    EXPECT_EQ(status, kExitOk);
    ExpectFirstCallCounted(board);
  }
}

// A bulletin line as a host reads it: no control byte, and every "@...@"
// without a space inside is a colour code "@XY@" (upper-case hex) or "@CLS@".
void ExpectInertLine(const std::string& line, const std::string& where) {
  for (char c : line) {
    unsigned char u = static_cast<unsigned char>(c);
    EXPECT_FALSE(u < 32 || u == 127) << where << ": control byte " << int(u) << " in " << line;
  }
  std::size_t at = line.find('@');
  while (at != std::string::npos) {
    std::size_t close = line.find('@', at + 1);
    if (close == std::string::npos) break;
    std::string inner = line.substr(at + 1, close - at - 1);
    bool code = inner == "CLS" ||
                (inner.size() == 2 && std::isxdigit(inner[0]) && std::isxdigit(inner[1]) &&
                 !std::islower(inner[0]) && !std::islower(inner[1]));
    if (code) {
      at = line.find('@', close + 1);
    } else {
      EXPECT_NE(inner.find(' '), std::string::npos) << where << ": host code @" << inner << "@";
      at = close;
    }
  }
}

void ExpectInertBulletin(const std::string& content, const std::string& where) {
  std::size_t start = 0;
  while (start <= content.size()) {
    std::size_t end = content.find("\r\n", start);
    if (end == std::string::npos) end = content.size();
    ExpectInertLine(content.substr(start, end - start), where);
    start = end + 2;
  }
}

TEST(HostileInputsTest, NulBytesAreOrdinaryBytes) {
  {
    // In the name: kept in the ranking file, shown as "?" in the bulletin.
    Board board;
    board.drop[10] = std::string("JOHN\0SMITH", 10);
    EXPECT_EQ(board.Run(), kExitOk);
    std::string name = std::string("JOHN\0SMITH", 10) + Dots(15);
    std::string line = name + Dots(15) + "SPRINGFIELD, IL" + "    42  01-02-25";
    EXPECT_EQ(board.File(kCallsPath), CallsFile({line}));
    std::string top = board.File("BULL\\TOP10.BBS");
    EXPECT_NE(top.find("JOHN?SMITH" + Dots(30) + "SPRINGFIELD, IL    42  01-02-25"),
              std::string::npos);
    EXPECT_EQ(top.find('\0'), std::string::npos);
  }
  {
    // In the lock-out list: the entry still matches the caller it names.
    Board board;
    board.Add("DATA\\KST3X.LST", std::string("NOBODY\r\njohn\0smith\r\n", 20));
    board.drop[10] = std::string("JOHN\0SMITH", 10);
    EXPECT_EQ(board.Run(), kExitOk);
    EXPECT_FALSE(board.Has(kCallsPath));
    EXPECT_TRUE(board.Has(kTimesPath));
  }
  {
    // A drop file of NUL lines: line 2 reads as no number, a local caller.
    Board board;
    std::string nuls;
    for (int n = 0; n < 52; ++n) nuls += std::string(1, '\0') + "\r\n";
    board.Add("NODE1\\DOOR.SYS", nuls);
    EXPECT_EQ(board.Run(), kExitOk);
    // The call time "    \0" has no hour: band 1.
    EXPECT_EQ(board.File(kTimesPath),
              TimesFile({" 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 "}));
    EXPECT_FALSE(board.Has(kCallsPath));
  }
  {
    // A call-time file of NUL lines reads as zeros; its since-line is carried.
    Board board;
    std::string nul3(3, '\0');
    std::vector<std::string> lines(9, nul3);
    board.Add(kTimesPath, DosLines(lines));
    EXPECT_EQ(board.Run(), kExitOk);
    EXPECT_EQ(board.File(kTimesPath),
              TimesFile({" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 "}, nul3));
  }
}

TEST(HostileInputsTest, HundredMegabyteLineReadOverInTheDropFile) {
  // On a line read over (the password): the caller is counted as usual.
  Board board;
  board.drop[14] = std::string(kHundredMegabytes, 'A');
  EXPECT_EQ(board.Run(), kExitOk);
  ExpectFirstCallCounted(board);
}

TEST(HostileInputsTest, HundredMegabyteNameInTheDropFile) {
  // Refused by the length check, with the length as number text of seven
  // significant digits (100,000,068 characters).
  Board board;
  board.drop[10] = std::string(kHundredMegabytes, 'A');
  EXPECT_EQ(board.Run(), kExitOk);
  EXPECT_NE(board.fake.console.out.find(
                "Invalid input from DOOR.SYS file. Only got  1.000001E+08  characters.\n"),
            std::string::npos);
  EXPECT_FALSE(board.Has(kTimesPath));
}

TEST(HostileInputsTest, HundredMegabyteLineInARankingFile) {
  Board board;
  std::string first = CallsLine("BIG", "50");
  board.Add(kCallsPath,
            first + std::string(kHundredMegabytes, 'x') + "\r\n" + CallsFile({}).substr(0, 9 * 73));
  EXPECT_EQ(board.Run(), kExitOk);
  // The line keeps its first 71 bytes; the rest of it is skipped, not read as lines.
  EXPECT_EQ(board.File(kCallsPath), CallsFile({first, kJohnCalls}));
}

TEST(HostileInputsTest, HundredMegabyteLineInTheLockoutList) {
  // Trailing spaces are removed however many there are: the entry matches.
  Board board;
  board.Add("DATA\\KST3X.LST",
            "NOBODY\r\njohn smith" + std::string(kHundredMegabytes, ' ') + "\r\n");
  EXPECT_EQ(board.Run(), kExitOk);
  ExpectCountedNotRanked(board);
}

// Settings values: a footer is kept as far as the bulletin shows it, and a
// path beyond what the system takes fails where it is used, with the
// system's reason and the path cut in the message.
TEST(HostileInputsTest, HundredMegabyteSettingsValues) {
  const std::string huge(kHundredMegabytes, 'A');
  const std::string named = std::string(200, 'A') + "...";
  struct Case {
    int line;  // of kst3x.cfg
    std::string value;
    int status;
    std::string err;    // standard error
    std::string shown;  // in the bulletin (counted) or standard output (stopped)
  } cases[] = {
      {10, huge + "; a comment", kExitOk, "", std::string(75, 'A')},
      {11, "Bye" + std::string(kHundredMegabytes, ' ') + "now", kExitOk, "",
       "Bye" + std::string(72, ' ')},
      {9, "BULL\\" + huge, kExitFailure,
       "kst3x: File name too long: BULL\\" + std::string(195, 'A') + "...\n", ""},
      {3, huge, kExitFailure, "kst3x: File name too long: " + named + "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Board board;
    std::vector<std::string> lines;  // the test board's settings, one line replaced
    std::string all = BoardSettings();
    for (std::size_t at = 0; at < all.size(); at = all.find("\r\n", at) + 2) {
      lines.push_back(all.substr(at, all.find("\r\n", at) - at));
    }
    lines[static_cast<std::size_t>(c.line - 1)] = c.value;
    board.Add("kst3x.cfg", DosLines(lines));
    EXPECT_EQ(board.Run(), c.status);
    EXPECT_EQ(board.Err(), c.err);
    std::string where =
        c.status == kExitOk ? board.File("BULL\\TOP10.BBS") : board.fake.console.out;
    EXPECT_NE(where.find(c.shown), std::string::npos);
  }
}

TEST(HostileInputsTest, HundredThousandLines) {
  auto lines = [](std::string head, const std::string& line) {
    for (int n = 0; n < 100'000; ++n) head += line + "\r\n";
    return head;
  };
  {
    // Lines after 52 of the drop file and after 10 of a ranking file are
    // never read; lines after the settings' eleven that name no option are
    // ignored.
    Board board;
    board.Add("kst3x.cfg", lines(BoardSettings(), "junk"));
    board.Add("NODE1\\DOOR.SYS", lines(DropFile(board.drop), "junk"));
    board.Add(kCallsPath, lines(CallsFile({}), kCallsSeed));
    EXPECT_EQ(board.Run(), kExitOk);
    ExpectFirstCallCounted(board);
  }
  {
    // Lines after the ninth of the call-time file are dropped.
    Board board;
    board.Add(kTimesPath, lines("", " 1 "));
    EXPECT_EQ(board.Run(), kExitOk);
    EXPECT_EQ(board.File(kTimesPath),
              TimesFile({" 1 ", " 1 ", " 1 ", " 1 ", " 1 ", " 1 ", " 2 ", " 1 "}, " 1 "));
  }
  for (int line : {50, 51}) {
    // Only the first 50 names of the lock-out list count.
    Board board;
    board.Add("DATA\\KST3X.LST",
              lines(lines("", "NOBODY").substr(0, 8 * (line - 1)) + "JOHN SMITH\r\n", "NOBODY"));
    EXPECT_EQ(board.Run(), kExitOk);
    EXPECT_EQ(board.Has(kCallsPath), line == 51) << "name on line " << line;
  }
}

TEST(HostileInputsTest, NoLineEndAtAll) {
  struct Case {
    const char* path;
    std::string content;
    const char* failure;  // nullptr: the run goes on
  };
  const std::string drop = DropFile(RemoteCaller());
  const Case cases[] = {
      {"kst3x.cfg", "YES", "Input past end of file: kst3x.cfg"},
      {"NODE1\\DOOR.SYS", "COM1:", "Input past end of file: NODE1\\door.sys"},
      {"NODE1\\DOOR.SYS", drop.substr(0, drop.size() - 2), nullptr},
      {kCallsPath, CallsFile({}).substr(0, 9 * 73 + 71), nullptr},
      {"DATA\\KST3X.LST", "NOBODY", nullptr},
  };
  for (const Case& c : cases) ExpectStoppedOrCounted(c.path, c.content, c.failure);
  {
    // A ranking file of one unended line: too short, foreseen, and the run
    // stops before it counts the call anywhere.
    Board board;
    board.Add(kCallsPath, kCallsSeed);
    EXPECT_EQ(board.Run(), kExitFailure);
    EXPECT_EQ(board.Err(), "kst3x: Input past end of file: DATA\\kstcalls.txt\n");
    EXPECT_EQ(board.File(kCallsPath), kCallsSeed);
    EXPECT_FALSE(board.fake.fs.Exists(kTimesPath));
  }
  {
    // A call-time file of one unended counter: the rest reads as zero.
    Board board;
    board.Add(kTimesPath, "7");
    EXPECT_EQ(board.Run(), kExitOk);
    EXPECT_EQ(board.File(kTimesPath),
              TimesFile({" 7 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 "}));
  }
  {
    // The lock-out list's only, unended line is still a name.
    Board board;
    board.Add("DATA\\KST3X.LST", "JOHN SMITH");
    EXPECT_EQ(board.Run(), kExitOk);
    ExpectCountedNotRanked(board);
  }
}

TEST(HostileInputsTest, OnlyCarriageReturnsEndLines) {
  auto crOnly = [](std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') continue;
      out += text[i];
    }
    return out;
  };
  const std::string other = CallsLine("OTHER", "50");
  const std::string times =
      TimesFile({" 3 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 4 ", " 0 "}, "since");
  Board board;
  board.Add("kst3x.cfg", crOnly(BoardSettings()));
  board.Add("NODE1\\DOOR.SYS", crOnly(DropFile(board.drop)));
  board.Add("DATA\\KST3X.LST", crOnly(DosLines({"NOBODY", "SOMEONE"})));
  board.Add(kCallsPath, crOnly(CallsFile({other})));
  board.Add(kTimesPath, crOnly(times));
  EXPECT_EQ(board.Run(), kExitOk);
  EXPECT_EQ(board.Err(), "");
  EXPECT_EQ(board.File(kCallsPath), CallsFile({other, kJohnCalls}));
  EXPECT_EQ(board.File(kTimesPath),
            TimesFile({" 3 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 5 ", " 0 "}, "since"));
}

TEST(HostileInputsTest, BinaryNoise) {
  // Every byte value in turn: line ends at 10 (LF) and 13 (CR), and the file
  // ends at 26 (Ctrl-Z), so the noise reads as three short lines.
  std::string noise;
  for (int round = 0; round < 4; ++round) {
    for (int b = 0; b < 256; ++b) noise += static_cast<char>(b);
  }
  struct Case {
    const char* path;
    const char* failure;  // nullptr: counted as the first call
  } cases[] = {
      {"kst3x.cfg", "Input past end of file: kst3x.cfg"},
      {"NODE1\\DOOR.SYS", "Input past end of file: NODE1\\door.sys"},
      {"DATA\\KST3X.LST", nullptr},
  };
  for (const Case& c : cases) ExpectStoppedOrCounted(c.path, noise, c.failure);
  for (const char* name :
       {"kstcalls.txt", "kstmsgs.txt", "kstuls.txt", "kstdls.txt", "kstlst10.txt"}) {
    // Too few lines: the run stops there and the file stays as it was.
    SCOPED_TRACE(name);
    Board board;
    std::string path = std::string("DATA\\") + name;
    board.Add(path, noise);
    EXPECT_EQ(board.Run(), kExitFailure);
    EXPECT_EQ(board.Err(), "kst3x: Input past end of file: " + path + "\n");
    EXPECT_EQ(board.File(path), noise);
  }
  {
    // Counters without a number read as 0; the missing since-line is empty.
    Board board;
    board.Add(kTimesPath, noise);
    EXPECT_EQ(board.Run(), kExitOk);
    EXPECT_EQ(board.File(kTimesPath), kFirstCallTimes);
  }
}

TEST(HostileInputsTest, HostCodesAndControlBytesInCallerText) {
  struct Case {
    std::string name;
    std::string city;
    std::string shown;  // the row's first 55 bytes in the bulletin
  } cases[] = {
      {"@1F@@CLS@\x1b[2J@USER@\x07\x7f", "SPRINGFIELD, IL",
       "?1F??CLS??[2J?USER???" + Dots(4) + Dots(15) + "SPRINGFIELD, IL"},
      {"@@@@@@@@@@@@@@@@@@@@@@@@@", "@@@@ @@@@ @EOF@",
       std::string(25, '?') + Dots(15) + "???? ???@ ?EOF@"},
      {"BOB\t@HOME", "\x1b[31m@X@\b@", "BOB??HOME" + Dots(16) + Dots(20) + "?[31m?X???"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board board;
    board.drop[10] = c.name;
    board.drop[11] = c.city;
    EXPECT_EQ(board.Run(), kExitOk);
    std::string name = c.name + Dots(25 - c.name.size());
    std::string city = Dots(30 - c.city.size()) + c.city;
    // The ranking file keeps the caller's bytes exactly.
    EXPECT_EQ(board.File(kCallsPath), CallsFile({name + city + "    42  01-02-25"}));
    for (const char* bulletin : {"BULL\\TOP10.BBS", "BULL\\MSGS.BBS", "BULL\\ULS.BBS",
                                 "BULL\\DLS.BBS", "BULL\\LAST10.BBS"}) {
      ExpectInertBulletin(board.File(bulletin), bulletin);
    }
    EXPECT_NE(board.File("BULL\\TOP10.BBS").find("@1A@" + c.shown + "    42  01-02-25"),
              std::string::npos);
  }
}

TEST(HostileInputsTest, FortyDigitsInACountFieldAreRefusedByLength) {
  // Every count field is narrower than 40: the caller line comes out longer
  // than 93 and nothing is counted.
  const std::string digits(40, '9');
  struct Case {
    int line;
    const char* length;
  } cases[] = {{16, " 127 "}, {28, " 127 "}, {29, " 127 "},
               {48, " 126 "}, {49, " 126 "}, {52, " 127 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Board board;
    board.drop[c.line] = digits;
    EXPECT_EQ(board.Run(), kExitOk);
    std::string message =
        std::string("Invalid input from DOOR.SYS file. Only got ") + c.length + " characters.\n";
    EXPECT_NE(board.fake.console.out.find(message), std::string::npos);
    EXPECT_FALSE(board.Has(kTimesPath));
  }
}

TEST(HostileInputsTest, SignsAndExponentsInTheCallersCount) {
  // A table of keys 90 down to 10; where the caller's count, as written in the
  // drop file, places the caller. The count is stored as written.
  std::vector<std::string> keyed;
  for (int key = 90; key >= 10; key -= 10) {
    keyed.push_back(CallsLine("K" + std::to_string(key), std::to_string(key)));
  }
  keyed.push_back(CallsLine("LAST", "10"));
  struct Case {
    const char* count;
    int slot;  // 0: not entered
  } cases[] = {{"+95", 1}, {"1E+38", 1},  {"1E+39", 1}, {"1D2", 1}, {"9E1", 2}, {".5E2", 6},
               {"-5", 0},  {"-1E+38", 0}, {"5E-1", 0},  {"nan", 0}, {"inf", 0}, {"1E-999", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Board board;
    board.drop[16] = c.count;
    board.Add(kCallsPath, DosLines(keyed));
    EXPECT_EQ(board.Run(), kExitOk);
    std::vector<std::string> expected = keyed;
    if (c.slot) {
      std::string line = "JOHN SMITH" + Dots(30) + "SPRINGFIELD, IL" +
                         std::string(6 - std::string(c.count).size(), ' ') + c.count + "  01-02-25";
      expected.insert(expected.begin() + (c.slot - 1), line);
      expected.pop_back();
    }
    EXPECT_EQ(board.File(kCallsPath), DosLines(expected));
  }
}

TEST(HostileInputsTest, SignsAndExponentsInARankingFilesCounts) {
  // Keys as numbers: 1E+38, 42 (the caller), 1D+1, +5, 5E-1, then the lines
  // without a number and the seeds, in their order; -1E+38 falls out.
  const std::string plus = CallsLine("PLUS", "+5");
  const std::string negative = CallsLine("NEGATIVE", "-1E+38");
  const std::string huge = CallsLine("HUGE", " 1E+38");
  const std::string half = CallsLine("HALF", "5E-1");
  const std::string ten = CallsLine("TEN", "1D+1");
  const std::string none = CallsLine("NONE", "x");
  Board board;
  board.Add(kCallsPath, CallsFile({plus, negative, huge, half, ten, none}));
  EXPECT_EQ(board.Run(), kExitOk);
  EXPECT_EQ(board.File(kCallsPath), CallsFile({huge, kJohnCalls, ten, plus, half, none}));
}

TEST(HostileInputsTest, CallTimeFileWithNotANumberInfinityAndHugeCounts) {
  // "nan" and "inf" are no numbers (0); -1E+38 is a number; 1E+39 and forty
  // digits are beyond single precision and are held at its largest value.
  Board board;
  board.Add(kTimesPath, DosLines({"nan", "inf", "-1E+38", "1E+39", std::string(40, '9'), "-inf",
                                  "+7", "1D3", "since"}));
  EXPECT_EQ(board.Run(), kExitOk);
  EXPECT_EQ(board.File(kTimesPath), TimesFile({" 0 ", " 0 ", "-1E+38 ", " 3.402823E+38 ",
                                               " 3.402823E+38 ", " 0 ", " 8 ", " 1000 "},
                                              "since"));
  // The chart still fits its box.
  EXPECT_EQ(board.File("BULL\\TIMES.BBS").size(), 2010u);
  ExpectInertBulletin(board.File("BULL\\TIMES.BBS"), "TIMES.BBS");
}

}  // namespace
}  // namespace kst3x
