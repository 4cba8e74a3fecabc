// The run's lock on the data directory: taken right after the settings, held
// to the end, and what each way of not getting it does to the run.
#include <gtest/gtest.h>

#include "run/exit_status.h"
#include "run/analyzer.h"
#include "support/board.h"
#include "support/scratch_dir.h"
#include "support/system_platform.h"

namespace kst3x {
namespace {

// Covers a reset and a normal call, since both must hold the lock from just after the settings
// until their last file operation.
TEST(RunLockTest, LockIsTakenAfterTheSettingsAndHeldToTheEnd) {
  for (const char* tail : {"/RT", ""}) {
    FakePlatform fake;
    AddBoard(fake.fs);
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
    // The locker writes into the file system's log, so lock and file operations stand in one
    // sequence and their order can be compared.
    fake.locker.log = &fake.fs.log;
    std::vector<std::string> args;
    if (*tail) args.push_back(tail);
    RunAnalyzer(args, fake.platform);
    const std::vector<std::string>& log = fake.fs.log;
    // Stops the test before the log is indexed if the run did too little.
    ASSERT_GE(log.size(), 3u) << tail;
    EXPECT_EQ(log[0], "open /board/kst3x.cfg") << tail;
    EXPECT_EQ(log[1], "lock DATA\\") << tail;
    EXPECT_EQ(log.back(), "unlock DATA\\") << tail;
    // One entry means the run asked for the lock once, with a limit of 30 seconds, and did not try
    // again.
    EXPECT_EQ(fake.locker.limits, std::vector<std::chrono::milliseconds>{std::chrono::seconds(30)});
  }
}

// Busy and Failed stop the run. Unavailable goes on with a warning, and NoDirectory goes on
// without a word.
TEST(RunLockTest, WhatEachLockOutcomeDoesToTheRun) {
  struct Case {
    LockStatus status;
    int exit;
    const char* err;
    bool wentOn;  // past the lock-out list to the two one-space lines
  } cases[] = {
      {LockStatus::Busy, kExitFailure, "kst3x: data directory busy: DATA\\\n", false},
      {LockStatus::Unavailable, kExitOk,
       "kst3x: warning: cannot lock data directory DATA\\ (No locks available); going on "
       "unlocked\n",
       true},
      {LockStatus::NoDirectory, kExitOk, "", true},
      {LockStatus::Failed, kExitFailure,
       "kst3x: Permission denied (the lock file belongs to root): DATA\\kst3x.lck\n", false},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AddBoard(fake.fs);
    fake.locker.next = c.status;
    EXPECT_EQ(RunAnalyzer({"/RT"}, fake.platform), c.exit);
    EXPECT_EQ(fake.console.err, c.err);
    EXPECT_EQ(fake.console.out.find(" \n \n") != std::string::npos, c.wentOn) << c.err;
    if (!c.wentOn) {
      // Opening the settings is the only file operation of a stopped run. The locker is not given
      // the file log in this test, so no lock entries appear in it.
      EXPECT_EQ(fake.fs.log, std::vector<std::string>{"open /board/kst3x.cfg"});
    }
  }
}

// Records, at each replacement and creation, whether the file system was
// told that the run holds the node lock.
class LockAwareFs : public FakeFileSystem {
 public:
  Written ReplaceFile(const std::string& path, FileContent content, FileRole role) override {
    // Noted before the fake does the work, so a write that then fails is recorded as well.
    heldAtWrites.push_back(nodeLockHeld());
    return FakeFileSystem::ReplaceFile(path, std::move(content), role);
  }
  bool CreateIfAbsent(const std::string& path, std::string_view content) override {
    heldAtWrites.push_back(nodeLockHeld());
    return FakeFileSystem::CreateIfAbsent(path, content);
  }
  bool HeldNow() const { return nodeLockHeld(); }
  std::vector<bool> heldAtWrites;
};

TEST(RunLockTest, TheFileSystemKnowsWhetherTheRunHoldsTheLock) {
  // The three outcomes that let a run go on to its writes.
  for (LockStatus status : {LockStatus::Locked, LockStatus::Unavailable, LockStatus::NoDirectory}) {
    FakePlatform fake;
    LockAwareFs fs;
    // The board goes into `fs`, not fake.fs, because the platform below is built on `fs`.
    AddBoard(fs);
    fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
    fake.locker.next = status;
    Platform platform{fs, fake.console, fake.console, fake.console, fake.clock, fake.locker};
    EXPECT_EQ(RunAnalyzer({}, platform), kExitOk);
    bool locked = status == LockStatus::Locked;
    EXPECT_GE(fs.heldAtWrites.size(), 12u);  // six statistics files and six bulletins
    // Every write must have seen the same answer. The size check above matters here, because two
    // empty lists would also be equal.
    EXPECT_EQ(fs.heldAtWrites, std::vector<bool>(fs.heldAtWrites.size(), locked));
    // The file system outlives the run, so the run must take the mark back when it lets the lock
    // go.
    EXPECT_FALSE(fs.HeldNow()) << "told after the run";
  }
}

TEST(RunLockTest, RealLockGivesUpAfterTheLockWaitOption) {
  ScratchDir scratch("runlock");
  const std::string& data = scratch.path();
  FakePlatform fake;
  AddBoard(fake.fs);
  // The same path exists twice: on disk, where the real locker works, and in the fake, where the
  // run looks for its files.
  fake.fs.AddDirectory(data);  // the files live in the fake; only the lock is real
  fake.fs.AddFile("kst3x.cfg", DosLines({"YES", data, "NODE1", "B\\1", "B\\2", "B\\3", "B\\4",
                                         "B\\5", "B\\6", "one", "two", "LockWait = 0"}));
  SystemLocker locker;
  // Held by the test while the run asks through the same locker, so the lock has to shut out a
  // second holder within one process too. With LockWait = 0 the run gives up at once.
  LockResult other = locker.LockDirectory(data, std::chrono::milliseconds(0));
  ASSERT_EQ(other.status, LockStatus::Locked);
  Platform platform{fake.fs, fake.console, fake.console, fake.console, fake.clock, locker};

  EXPECT_EQ(RunAnalyzer({"/RT"}, platform), kExitFailure);
  EXPECT_EQ(fake.console.err, "kst3x: data directory busy: " + data + "\\\n");

  // Letting the lock go is the only change before the second run, so its success shows that the
  // held lock caused the refusal. The error text is cleared because the fake console keeps adding
  // to it.
  other.lock.reset();
  fake.console.err.clear();
  EXPECT_EQ(RunAnalyzer({"/RT"}, platform), kExitOk);
  EXPECT_EQ(fake.console.err, "");
}

}  // namespace
}  // namespace kst3x
