/*
 * Runs the five ranking cycles on a board held in memory and compares the files, progress lines
 * and errors they leave. A test puts the call into state.caller first, because RunRankingCycles
 * takes it from there, then reads the results back from the fake file system and console. The
 * cycles keep one order, and the tests use it to tell which files a stopped run has written. A
 * saved ranking is ten lines of 71 characters with two-byte line ends, 730 bytes, so offsets into
 * it go in steps of 73.
 */
#include "run/ranking_cycles.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/failure.h"
#include "input/settings.h"
#include "support/board.h"
#include "support/caller.h"
#include "support/seeds.h"
#include "text/fields.h"

namespace kst3x {
namespace {

// In the order the cycles run. The tests rely on it: an index above the failing one means a file
// that must not exist yet, and index 4 is the last ten, whose rules differ from the four counted
// rankings.
const char* const kFiles[] = {"DATA\\kstcalls.txt", "DATA\\kstmsgs.txt", "DATA\\kstuls.txt",
                              "DATA\\kstdls.txt", "DATA\\kstlst10.txt"};

// The test board after its settings are loaded, on 07-04-2026.
struct LoadedBoard : Board {
  LoadedBoard() {
    state.settings = LoadSettings(fake.fs);
    fake.clock.reading = {"07-04-2026", "14:32:10"};
  }
  DropFileCheck noRecord;  // SameDropFile = count: no step is recorded
  // Cuts the console output at each newline and drops the "Generating " lines of the bulletins.
  // Text after the last newline is left out, so a progress line counts only once it is ended.
  std::vector<std::string> ProgressLines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = fake.console.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
      std::string line = fake.console.out.substr(start, end - start);
      if (!line.starts_with("Generating ")) lines.push_back(line);
    }
    return lines;
  }
  RunState state;
};

// `first` and `seed` come without line ends. The ten lines this makes are a whole ranking file.
std::string WithNine(const std::string& first, const char* seed) {
  return first + "\r\n" + DosLines(std::vector<std::string>(9, seed));
}

TEST(RankingCyclesTest, AFreshDataDirectoryGetsTheCallerAndNineSeedLinesInEachFile) {
  LoadedBoard board;
  board.state.caller = FixedWidthCaller();
  RunRankingCycles(board.state, board.fake.platform, board.noRecord);

  // Name and place fill 55 columns: 10 letters, 30 dots, 15 letters. Each tail below adds 16 more,
  // for instance six for " 14:32" and ten for the speed, which makes the 71 of a line.
  const std::string john = "JOHN SMITH" + std::string(30, kMiddleDot) + "SPRINGFIELD, IL";
  const char* calls = kCallsSeed;
  const char* uploads = kTransfersSeed;
  const char* lastTen = kLastTenSeed;
  const std::string expected[] = {
      WithNine(john + "     5  07-04-26", calls), WithNine(john + "    12  07-04-26", calls),
      WithNine(john + "      7     350k", uploads), WithNine(john + "     19    1200k", uploads),
      WithNine(john + " 14:32     38400", lastTen)};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(board.fake.fs.Content(kFiles[i]), expected[i]) << kFiles[i];
    EXPECT_EQ(board.fake.fs.Content(kFiles[i]).size(), 730u) << kFiles[i];
  }
  EXPECT_EQ(board.ProgressLines(),
            (std::vector<std::string>{"Sorting calls.....", "Sorting messages....",
                                      "Sorting uploads.....", "Sorting downloads.....",
                                      "Adding Caller to Last Ten....."}));
  // The title is 41 characters (23 of text, 8 of date, 2 spaces, 8 of time), so 17 spaces on
  // either side centre it in 75.
  const std::string title =
      std::string(17, ' ') + "Last Ten Callers as of 07-04-26  14:32:10" + std::string(17, ' ');
  EXPECT_NE(board.fake.fs.Content("BULL\\LAST10.BBS").find(title), std::string::npos);
}

// "LINE nn" filled with x to `width`; its count field holds no number.
std::string Numbered(int n, std::size_t width = 71) {
  // `width` must be at least the 7 characters of "LINE nn": the subtraction below is unsigned and
  // would wrap to a huge length.
  std::string text = "LINE " + std::string(n < 10 ? "0" : "") + std::to_string(n);
  return text + std::string(width - text.size(), 'x');
}

std::vector<std::string> NumberedLines(int count, std::size_t width = 71) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back(Numbered(n, width));
  return lines;
}

TEST(RankingCyclesTest, RankingFilesOfOtherShapes) {
  std::vector<std::string> withLongThird = NumberedLines(10);
  // The third line, at index 2. Its first 71 characters equal those of the ordinary third line, so
  // the expected file is simply NumberedLines(10) once the excess is cut off.
  withLongThird[2] = Numbered(3, 300);
  std::string noFinalEnd = DosLines(NumberedLines(10));
  // Takes off the last carriage return and line feed, leaving the tenth line ended by the end of
  // the file alone.
  noFinalEnd.resize(noFinalEnd.size() - 2);
  std::vector<std::string> sixty;
  // Short lines are saved padded with spaces: 60 characters and 11 spaces make 71.
  for (int n = 1; n <= 10; ++n) sixty.push_back(Numbered(n, 60) + std::string(11, ' '));

  // A caller with nothing to count stays out of every top ten.
  CallerValues nobody{"NOBODY", "", "0", "0", "0", "0", "0", "0", "2400", "9:05"};
  // The name is filled to 25 columns (6 letters, 19 dots) and the empty place to 30, all dots. The
  // time is set right in 6 columns, so "9:05" gets two spaces before it where "14:32" gets one.
  const std::string nobodyLine = "NOBODY" + std::string(19 + 30, kMiddleDot) + "  9:05      2400";
  auto afterNobody = [&](std::vector<std::string> nine) {
    nine.insert(nine.begin(), nobodyLine);
    return nine;
  };
  // A counted ranking needs ten lines to read, and lines past the tenth are dropped. A Ctrl-Z ends
  // the text, so five lines before it are too few even with five more behind it. The last ten
  // needs only nine, because the new caller always takes the first line; of twelve, the first nine
  // are kept.
  struct Case {
    const char* what;
    int kind;  // index into kFiles
    std::string content;
    std::optional<std::vector<std::string>> saved;  // none: the run stops, file unchanged
  } cases[] = {
      {"60-character lines", 0, DosLines(NumberedLines(10, 60)), sixty},
      {"a 300-character line", 0, DosLines(withLongThird), NumberedLines(10)},
      {"twelve lines", 0, DosLines(NumberedLines(12)), NumberedLines(10)},
      {"no line end after the tenth line", 0, noFinalEnd, NumberedLines(10)},
      {"a Ctrl-Z after the tenth line", 0, DosLines(NumberedLines(10)) + "\x1A" + "junk\r\n",
       NumberedLines(10)},
      {"nine lines", 0, DosLines(NumberedLines(9)), std::nullopt},
      {"a Ctrl-Z after the fifth line", 0,
       DosLines(NumberedLines(5)) + "\x1A" + DosLines(NumberedLines(5)), std::nullopt},
      {"nine lines of the last ten", 4, DosLines(NumberedLines(9)), afterNobody(NumberedLines(9))},
      {"twelve lines of the last ten", 4, DosLines(NumberedLines(12)),
       afterNobody(NumberedLines(9))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new board for each case, so the other four files are missing at the start and their
    // absence can be checked after a stop.
    LoadedBoard board;
    board.state.caller = FixedWidthCaller(nobody);
    board.fake.fs.AddFile(kFiles[c.kind], c.content);
    if (c.saved) {
      RunRankingCycles(board.state, board.fake.platform, board.noRecord);
      EXPECT_EQ(board.fake.fs.Content(kFiles[c.kind]), DosLines(*c.saved));
      continue;
    }
    // A file that is too short must end the run with a Failure that names it by the path in
    // kFiles, not by the fake's own key.
    try {
      RunRankingCycles(board.state, board.fake.platform, board.noRecord);
      ADD_FAILURE() << "the file was accepted";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.reason(), "Input past end of file");
      EXPECT_EQ(failure.path(), kFiles[c.kind]);
    }
    EXPECT_EQ(board.fake.fs.Content(kFiles[c.kind]), c.content);
    // The exception leaves RunRankingCycles at once, so the kinds after this one have not even had
    // their files seeded.
    for (int later = c.kind + 1; later < 5; ++later) {
      EXPECT_FALSE(board.fake.fs.Exists(kFiles[later])) << kFiles[later];
    }
  }
}

TEST(RankingCyclesTest, AFileThatWillNotOpenStopsTheCyclesAfterTheKindsBefore) {
  LoadedBoard board;
  board.state.caller = FixedWidthCaller();
  board.fake.fs.AddDirectory(kFiles[1]);  // the fake cannot open a directory as a file
  try {
    RunRankingCycles(board.state, board.fake.platform, board.noRecord);
    ADD_FAILURE() << "went on";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.reason(), "Is a directory");
    EXPECT_EQ(failure.path(), kFiles[1]);
  }
  // What an earlier cycle saved stays in place; the stop does not take it back.
  EXPECT_EQ(board.fake.fs.Content(kFiles[0]).substr(0, 10), "JOHN SMITH");
  for (int later = 2; later < 5; ++later) EXPECT_FALSE(board.fake.fs.Exists(kFiles[later]));
  // The second kind stops before its progress line is printed, so the first kind's is the only
  // one.
  EXPECT_EQ(board.ProgressLines(), std::vector<std::string>{"Sorting calls....."});
}

TEST(RankingCyclesTest, TheLastTenListsCallersNewestFirstAcrossRuns) {
  LoadedBoard board;
  // Every call goes to the same board, so each run reads the last ten that the run before it
  // saved.
  auto call = [&](const std::string& name, const std::string& time) {
    CallerValues values;
    values.name = name;
    values.callTime = time;
    board.state.caller = FixedWidthCaller(values);
    RunRankingCycles(board.state, board.fake.platform, board.noRecord);
  };
  auto names = [&] {
    std::string file = board.fake.fs.Content(kFiles[4]), out;
    // Takes the first character of each 73-byte record, which is enough because the callers have
    // one-letter names.
    for (std::size_t at = 0; at < file.size(); at += 73) out += file.substr(at, 1);
    return out;
  };
  // Ten calls push out all nine seed lines; the eleventh, K, then pushes out A, the oldest.
  for (char name = 'A'; name <= 'J'; ++name) call(std::string(1, name), "10:00");
  EXPECT_EQ(names(), "JIHGFEDCBA");
  call("K", "10:00");
  EXPECT_EQ(names(), "KJIHGFEDCB");

  // A caller who calls again gets a second line, and the earlier one moves down unchanged. The
  // time follows the 55 columns of name and place, so it stands at 55 in the first record and at
  // 73 + 55 = 128 in the second.
  call("K", "11:15");
  std::string file = board.fake.fs.Content(kFiles[4]);
  EXPECT_EQ(file.substr(55, 6), " 11:15");
  EXPECT_EQ(file.substr(73, 1), "K");
  EXPECT_EQ(file.substr(73 + 55, 6), " 10:00");
}

}  // namespace
}  // namespace kst3x
