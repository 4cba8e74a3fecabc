/*
 * Exercises the call-time histogram: eight counters, one per band of the day, followed by a line
 * telling since when they count. An update reads the file, adds the call to its band, replaces the
 * file and returns the counters with their total. A reset writes zeros and the current moment,
 * then prints and pauses. The helpers swap in a stepping clock, a failing replacement or a byte
 * count, so that order, failure and memory use can be observed.
 */
#include "stats/time_histogram.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/failure.h"
#include "support/board.h"

namespace kst3x {
namespace {

const char* const kPath = "DATA\\ksttimes.txt";

CallerRecord CallAt(const std::string& callTime) {
  CallerRecord caller;
  caller.callTime = callTime;
  return caller;
}

// A fake platform whose DATA directory already exists, so an update can seed the missing file.
// Repeated calls on one board work on the same file, which lets a test follow counts from call to
// call.
struct TimesBoard {
  TimesBoard() { fake.fs.AddDirectory("DATA"); }
  TimeHistogram Call(const std::string& callTime) {
    return UpdateTimeHistogram(CallAt(callTime), kPath, fake.platform);
  }
  std::string File() const { return fake.fs.Content(kPath); }
  FakePlatform fake;
};

// A clock that gives each reading in turn, so a second reading can be told apart.
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(std::vector<ClockReading> readings) : readings_(std::move(readings)) {}
  // at() throws once the readings run out, so code that asks for the time more often than the test
  // planned fails instead of getting a made-up value.
  ClockReading Now() override { return readings_.at(next_++); }
  std::int64_t Seconds() override { return 0; }

 private:
  std::vector<ClockReading> readings_;
  std::size_t next_ = 0;
};

// Passes everything to the fake but fails every replacement, as a failed
// rename would: the old file stays as it was.
class ReplaceFails : public FileSystem {
 public:
  // Keeps a reference, so the inner fake must outlive this object; the test can then look at the
  // old content through the board.
  explicit ReplaceFails(FakeFileSystem& inner) : inner_(inner) {}
  OpenResult OpenForReading(const std::string& path) override {
    return inner_.OpenForReading(path);
  }
  FileFacts Facts(const std::string& path) override { return inner_.Facts(path); }
  Written ReplaceFile(const std::string& path, FileContent, FileRole) override {
    throw Failure("Input/output error", path);
  }
  bool CreateIfAbsent(const std::string& path, std::string_view content) override {
    return inner_.CreateIfAbsent(path, content);
  }
  void AppendToFile(const std::string& path, std::string_view bytes, Durable durable) override {
    inner_.AppendToFile(path, bytes, durable);
  }
  HostEntry Examine(const std::string& hostPath) override { return inner_.Examine(hostPath); }
  HostListing List(const std::string& hostDir) override { return inner_.List(hostDir); }
  HostAccess Access(const std::string& hostPath) override { return inner_.Access(hostPath); }
  void FlushStatisticsFolders(DirectoryLock* held) override { inner_.FlushStatisticsFolders(held); }

 private:
  FakeFileSystem& inner_;
};

// The fake, counting the bytes of each replacement that the caller held in
// memory rather than handed over as a stretch of a file.
class HeldBytes : public FakeFileSystem {
 public:
  Written ReplaceFile(const std::string& path, FileContent content, FileRole role) override {
    held = 0;
    // Must run before the content is moved into the base call. The sum restarts with each
    // replacement, so it describes the latest one only.
    for (const FileContent::Piece& piece : content.pieces()) held += piece.bytes.size();
    return FakeFileSystem::ReplaceFile(path, std::move(content), role);
  }
  std::size_t held = 0;
};

TEST(TimeHistogramTest, AHugeSinceLineIsCarriedWholeButNeverHeld) {
  // The line is 23 + 3145728 + 2 bytes long. The two trailing spaces show that the copy is not
  // trimmed.
  const std::string since = "12-22-2026 at 18:30:00 " + std::string(3 * 1024 * 1024, 's') + "  ";
  FakePlatform fake;
  HeldBytes files;
  files.AddDirectory("DATA");
  files.AddFile(kPath, DosLines({" 1 ", "", "", "", "", "", "", "", since, "tenth"}));
  Platform counting{files, fake.console, fake.console, fake.console, fake.clock, fake.locker};
  TimeHistogram h = UpdateTimeHistogram(CallAt("01:00"), kPath, counting);
  EXPECT_EQ(files.Content(kPath),
            DosLines({" 2 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", since}));
  // The result keeps only the first 75 bytes of the line, although the file receives all of it.
  EXPECT_EQ(h.sinceLine, since.substr(0, 75));
  // The small limit leaves room for the eight counter lines but not for the since-line, which has
  // to be passed on as a stretch of the old file.
  EXPECT_LT(files.held, 1024u);
}

TEST(TimeHistogramTest, FirstCallSeedsTheMissingFileAndCountsInItsBand) {
  TimesBoard board;
  TimeHistogram h = board.Call("14:32");
  // Hour 14 lies in the fourth band, 12:00 to 15:59. The seeded file has no since-line text, so
  // the ninth line stays empty.
  EXPECT_EQ(board.File(), DosLines({" 0 ", " 0 ", " 0 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", ""}));
  EXPECT_EQ(h.counters, (std::array<float, 8>{0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(h.sinceLine, "");
  EXPECT_EQ(h.total, 1.0f);
  EXPECT_EQ(h.totalText, "1");
  EXPECT_TRUE(board.fake.console.events.empty()) << "the count prints nothing";
}

// The bands are four hours wide up to 15:59 and two hours wide after that. The pairs test both
// edges of a band: 15:59 is still band 4 and 16:00 is band 5. Text without a usable hour and
// negative hours land in band 1, and hours past 23 in band 8, so an odd time is still counted and
// cannot index outside the array.
TEST(TimeHistogramTest, CallTimesFallIntoTheirBands) {
  struct Case {
    const char* callTime;
    int band;  // 1 to 8
  } cases[] = {
      {"00:00", 1}, {"03:59", 1}, {"04:00", 2}, {"07:59", 2}, {" 9:05", 3}, {"11:59", 3},
      {"12:00", 4}, {"15:59", 4}, {"16:00", 5}, {"17:59", 5}, {"18:00", 6}, {"19:59", 6},
      {"20:00", 7}, {"21:59", 7}, {"22:00", 8}, {"23:59", 8}, {"     ", 1}, {"ab:cd", 1},
      {"-1:00", 1}, {"24:00", 8}, {"99:99", 8},
  };
  for (const Case& c : cases) {
    TimesBoard board;
    TimeHistogram h = board.Call(c.callTime);
    std::array<float, 8> expected{};
    // Bands are numbered from 1, array elements from 0.
    expected[static_cast<std::size_t>(c.band - 1)] = 1;
    EXPECT_EQ(h.counters, expected) << '"' << c.callTime << '"';
  }
}

TEST(TimeHistogramTest, FilesOfOtherShapesAreReadAndWrittenInFull) {
  struct Case {
    const char* what;
    std::string before;
    const char* callTime;
    std::string after;
    const char* totalText;
  } cases[] = {
      {"eight counter lines, no since-line",
       DosLines({" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 ", " 8 "}), "23:00",
       DosLines({" 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 ", " 9 ", ""}), "37"},
      {"twelve lines",
       DosLines({" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "01-01-2024 at 00:00:00",
                 "ten", "eleven", "twelve"}),
       "00:30",
       DosLines({" 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "01-01-2024 at 00:00:00"}),
       "1"},
      {"empty file", "", "12:00",
       DosLines({" 0 ", " 0 ", " 0 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", ""}), "1"},
      {"three lines", DosLines({" 4 ", " 5 ", " 6 "}), "04:00",
       DosLines({" 4 ", " 6 ", " 6 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", ""}), "16"},
      {"empty and blank counters, LF line ends, a negative counter",
       "\n   \n 15 \n-3 \n 0 \n 0 \n 0 \n 0 \n  since when  \n", "10:00",
       DosLines({" 0 ", " 0 ", " 16 ", "-3 ", " 0 ", " 0 ", " 0 ", " 0 ", "  since when  "}), "13"},
      {"since-line ended by Ctrl-Z, then more",
       DosLines({"1", "", "", "", "", "", "", ""}) + "since\x1a\r\nmore", "01:00",
       DosLines({" 2 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "since"}), "2"},
      {"since-line ended by a lone CR", DosLines({"1", "", "", "", "", "", "", ""}) + "since\rten",
       "01:00", DosLines({" 2 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "since"}), "2"},
      {"counters written by hand", DosLines({"7", "  8,9", "2 3", "", "", "", "", "", "x"}),
       "01:00", DosLines({" 8 ", " 8 ", " 2 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "x"}), "18"},
  };
  for (const Case& c : cases) {
    TimesBoard board;
    board.fake.fs.AddFile(kPath, c.before);
    TimeHistogram h = board.Call(c.callTime);
    EXPECT_EQ(board.File(), c.after) << c.what;
    EXPECT_EQ(h.totalText, c.totalText) << c.what;
  }
}

// Counters are written with seven significant digits, so 9999999 + 1 becomes 1E+07, and one more
// call gives 10000001, which is again written as 1E+07.
TEST(TimeHistogramTest, ACounterStopsAtTenMillionWhileTheTotalGrows) {
  TimesBoard board;
  board.fake.fs.AddFile(kPath, DosLines({" 9999999 ", " 2345678 ", " 0 ", " 0 ", " 0 ", " 0 ",
                                         " 0 ", " 0 ", "since"}));
  TimeHistogram first = board.Call("01:00");
  EXPECT_EQ(board.File(),
            DosLines({" 1E+07 ", " 2345678 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "since"}));
  EXPECT_EQ(first.total, 12345678.0f);
  EXPECT_EQ(first.totalText, "1.234568E+07");

  TimeHistogram second = board.Call("02:00");
  EXPECT_EQ(board.File(),
            DosLines({" 1E+07 ", " 2345678 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "since"}));
  // In memory the first counter is 10000001 during this call, and 10000001 + 2345678 = 12345679.
  // The extra one is lost when the file is written.
  EXPECT_EQ(second.total, 12345679.0f);

  TimeHistogram third = board.Call("05:00");
  EXPECT_EQ(board.File(),
            DosLines({" 1E+07 ", " 2345679 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "since"}));
  // The first counter is read back as 10000000, so the total is 10000000 + 2345679, the same as
  // after the second call.
  EXPECT_EQ(third.total, 12345679.0f) << "the total is summed from the counters as read";

  TimeHistogram fourth = board.Call("06:00");
  EXPECT_EQ(fourth.total, 12345680.0f);
  EXPECT_EQ(fourth.totalText, "1.234568E+07");
}

// The sum of 6E+38 is beyond the float range and must stop at the largest float, about
// 3.402823E+38. Adding 1 to 3E+38 changes nothing, as neighbouring floats are much further apart
// there, so both counters keep their text.
TEST(TimeHistogramTest, HugeCountersSaturateInsteadOfOverflowing) {
  TimesBoard board;
  board.fake.fs.AddFile(kPath, DosLines({"3E+38", "3E+38", "", "", "", "", "", "", ""}));
  TimeHistogram h = board.Call("01:00");
  EXPECT_EQ(h.totalText, "3.402823E+38");
  EXPECT_TRUE(board.File().starts_with(" 3E+38 \r\n 3E+38 \r\n")) << board.File();
}

TEST(TimeHistogramTest, AFileThatCannotBeOpenedStopsTheRunUntouched) {
  TimesBoard board;
  board.fake.fs.AddDirectory(kPath);  // there, but not a readable file
  try {
    board.Call("14:32");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.reason(), "Is a directory");
    EXPECT_EQ(failure.path(), kPath);
  }
  // The whole log is compared: a single open and nothing after it. Seeding is for a missing file
  // only, and a different open error must not lead to it.
  EXPECT_EQ(board.fake.fs.log, std::vector<std::string>{"open /board/DATA/ksttimes.txt"})
      << "neither seeded nor replaced";
}

TEST(TimeHistogramTest, AMissingDataDirectoryStopsTheRun) {
  // Built without TimesBoard, because that would create the DATA directory.
  FakePlatform fake;
  try {
    UpdateTimeHistogram(CallAt("14:32"), kPath, fake.platform);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.reason(), kPathNotFound);
    EXPECT_EQ(failure.path(), kPath);
  }
}

TEST(TimeHistogramTest, ResetWritesZerosAndTheMomentThenPrintsAndPauses) {
  for (bool existed : {true, false}) {
    TimesBoard board;
    if (existed) board.fake.fs.AddFile(kPath, DosLines({" 5 ", " 6 ", " 7 ", " 8 ", " 9 ", "old"}));
    // The two readings differ by one second, which shows where each one goes: the first into the
    // file, the second into the printed message.
    SteppingClock clock({{"03-15-2024", "09:00:00"}, {"03-15-2024", "09:00:01"}});
    Platform platform = board.fake.platform;
    Platform withClock{platform.fs, platform.console, platform.speaker, platform.pauser,
                       clock,       platform.locker};
    ResetTimeHistogram(kPath, withClock);

    std::string expected = DosLines(
        {" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "03-15-2024 at 09:00:00"});
    // Eight lines of 3 + 2 bytes and one of 22 + 2 give 40 + 24 = 64.
    EXPECT_EQ(expected.size(), 64u);
    EXPECT_EQ(board.File(), expected) << "existed: " << existed;
    // Lines and pause land in one event list, so the comparison also fixes their order: both lines
    // come first, then the pause.
    ConsoleEvent pause{ConsoleEvent::Pause, ""};
    pause.steps = 20000;
    EXPECT_EQ(board.fake.console.events,
              (std::vector<ConsoleEvent>{
                  {ConsoleEvent::Line, "Reset totals in DATA\\ksttimes.txt to 0 and"},
                  {ConsoleEvent::Line, "set beginning time to 03-15-2024 at 09:00:01."},
                  pause}))
        << "existed: " << existed;
  }
}

TEST(TimeHistogramTest, ACallAfterAResetKeepsTheSinceLine) {
  TimesBoard board;
  board.fake.clock.reading = {"03-15-2024", "09:00:00"};
  ResetTimeHistogram(kPath, board.fake.platform);
  TimeHistogram h = board.Call("16:05");
  // Hour 16 falls in band 5. The update has to carry the reset's ninth line over, or the counts
  // would lose their starting moment.
  EXPECT_EQ(board.File(), DosLines({" 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 ", " 0 ", " 0 ",
                                    "03-15-2024 at 09:00:00"}));
  EXPECT_EQ(h.sinceLine, "03-15-2024 at 09:00:00");
  EXPECT_EQ(h.totalText, "1");
}

TEST(TimeHistogramTest, AFailedResetKeepsTheOldFileAndPrintsNothing) {
  TimesBoard board;
  std::string old = DosLines({" 5 ", " 6 ", " 7 ", " 8 ", " 9 ", " 1 ", " 2 ", " 3 ", "since"});
  board.fake.fs.AddFile(kPath, old);
  ReplaceFails files(board.fake.fs);
  Platform platform = board.fake.platform;
  Platform failing{files,           platform.console, platform.speaker,
                   platform.pauser, platform.clock,   platform.locker};
  // The replacement must come before any printing: when it throws, the old counts are still in the
  // file and no line claims that they were reset.
  EXPECT_THROW(ResetTimeHistogram(kPath, failing), Failure);
  EXPECT_EQ(board.File(), old);
  EXPECT_TRUE(board.fake.console.events.empty());
}

}  // namespace
}  // namespace kst3x
