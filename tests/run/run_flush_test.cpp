// When a run's statistics reach the disk: every statistics file is flushed
// before it is put in place, and each folder they went into is flushed once,
// after the last of them and before the run reports how it ended.
#include <gtest/gtest.h>

#include <algorithm>

#include "run/exit_status.h"
#include "run/analyzer.h"
#include "support/board.h"

namespace kst3x {
namespace {

// The fake console, also noting in the file log where the run reports its
// end: "error ..." for a failure line, "console flush" for a clean end.
class LoggingConsole : public FakeConsole {
 public:
  explicit LoggingConsole(std::vector<std::string>& log) : log_(log) {}
  void PrintErrorLine(std::string_view text) override {
    log_.push_back("error " + std::string(text));
    FakeConsole::PrintErrorLine(text);
  }
  void Flush() override {
    log_.push_back("console flush");
    FakeConsole::Flush();
  }

 private:
  std::vector<std::string>& log_;
};

TEST(RunFlushTest, StatisticsThenTheirFolderOnceThenTheEnd) {
  struct Case {
    const char* name;
    bool populated;     // the board has had a call before
    LockStatus lock;    // what the lock answers
    int failingRename;  // 0: none; else the n-th rename fails
    int fileFlushes;    // statistics temporaries flushed
    const char* folderFlush;
    int status;
  } cases[] = {
      {"normal call", true, LockStatus::Locked, 0, 6, "flush folder /board/DATA through the lock",
       kExitOk},
      {"first call of a fresh board", false, LockStatus::Locked, 0, 12,
       "flush folder /board/DATA through the lock", kExitOk},
      {"unlocked", true, LockStatus::Unavailable, 0, 6, "flush folder /board/DATA", kExitOk},
      // Renames: the call-time file, its bulletin, then kstcalls.txt, which fails.
      {"stopped at the third rename", true, LockStatus::Locked, 3, 2,
       "flush folder /board/DATA through the lock", kExitFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    AddBoard(fake.fs);
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
    if (c.populated) {
      ASSERT_EQ(RunAnalyzer({}, fake.platform), kExitOk);
    }
    std::vector<std::string>& log = fake.fs.log;
    log.clear();
    fake.fs.beforeOperation = [&log](FsOp op, const std::string& key) {
      if (op == FsOp::Flush) log.push_back("flush " + key);
    };
    if (c.failingRename) {
      fake.fs.faults.push_back(
          {FsOp::Rename, fake.fs.OperationCount(FsOp::Rename) + c.failingRename});
    }
    fake.locker.next = c.lock;
    fake.locker.log = &log;
    LoggingConsole console(log);
    Platform platform{fake.fs, console, console, console, fake.clock, fake.locker};

    EXPECT_EQ(RunAnalyzer({}, platform), c.status) << console.err;

    auto folder = std::find(log.begin(), log.end(), c.folderFlush);
    ASSERT_NE(folder, log.end());
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& e) { return e.starts_with("flush folder"); }),
              1);
    EXPECT_EQ(
        std::count_if(log.begin(), folder,
                      [](const std::string& e) { return e.starts_with("flush /board/DATA/"); }),
        c.fileFlushes);
    // Nothing but the report of the end and the unlock comes after it.
    ASSERT_NE(folder + 1, log.end());
    EXPECT_EQ(folder[1].starts_with("error kst3x: "), c.status == kExitFailure) << folder[1];
    EXPECT_EQ(folder[1] == "console flush", c.status == kExitOk) << folder[1];
    std::vector<std::string> rest(folder + 2, log.end());
    EXPECT_EQ(rest, c.lock == LockStatus::Locked ? std::vector<std::string>{"unlock DATA\\"}
                                                 : std::vector<std::string>{});
  }
}

TEST(RunFlushTest, ARunThatPutsNoStatisticsFileInPlaceFlushesNoFolder) {
  FakePlatform fake;
  AddBoard(fake.fs);  // no drop file: the run stops before any statistics
  EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitFailure);
  for (const std::string& entry : fake.fs.log) EXPECT_FALSE(entry.starts_with("flush")) << entry;
}

}  // namespace
}  // namespace kst3x
