// The data-directory lock on the real file system, and the DOS-path
// resolution it shares with file opening.
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/posix_path.h"
#include "platform/posix_platform.h"
#include "support/scratch_dir.h"

namespace kst3x {
namespace {

using std::chrono::milliseconds;

TEST(PosixPathTest, ResolvesSeparatorsAndCaseOfEachComponent) {
  ScratchDir dir("lock");
  dir.Dir("Data/Sub");
  dir.Dir("abc");
  dir.Dir("ABC");
  dir.Dir("\x84");  // CP437 a-umlaut: only a to z change case
  struct Case {
    std::string in;
    Resolution::Kind kind;
    std::string out;  // the host path, when found or a file to create
  } cases[] = {
      {(dir / "DATA\\SUB\\"), Resolution::Found, (dir / "Data/Sub")},
      {(dir / "data/sub"), Resolution::Found, (dir / "Data/Sub")},
      {(dir / "abc"), Resolution::Found, (dir / "abc")},  // exact spelling wins
      {(dir / "ABC"), Resolution::Found, (dir / "ABC")},
      {(dir / "Abc"), Resolution::Found, (dir / "ABC")},  // else the first in byte order
      {(dir / "DATA\\NEW.TXT"), Resolution::FileMissing, (dir / "Data/NEW.TXT")},
      {(dir / "DATA\\NOPE\\X"), Resolution::PathMissing, ""},
      {(dir / "\x8E"), Resolution::FileMissing, (dir / "\x8E")},
      {"\\", Resolution::Found, "/"},
      {"C:\\BBS", Resolution::Unusable, ""},
  };
  PosixNameLookup names;
  for (const Case& c : cases) {
    Resolution r = ResolveDosPath(c.in, names);
    EXPECT_EQ(r.kind, c.kind) << c.in;
    if (!c.out.empty()) {
      EXPECT_EQ(r.hostPath, c.out) << c.in;
    }
  }
}

TEST(PosixLockTest, TwoDescriptorsOnOneDirectoryConflict) {
  ScratchDir dir("lock");
  dir.Dir("Data");
  PosixLocker locker;
  LockResult first = locker.LockDirectory((dir / "DATA\\"), milliseconds(0));
  ASSERT_EQ(first.status, LockStatus::Locked) << first.reason;
  ASSERT_NE(first.lock, nullptr);
  EXPECT_EQ(locker.LockDirectory((dir / "data"), milliseconds(0)).status, LockStatus::Busy);

  // Any other flock() user of the directory sees it too.
  int fd = ::open((dir / "Data").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);

  first.lock.reset();
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
  EXPECT_EQ(locker.LockDirectory((dir / "Data"), milliseconds(0)).status, LockStatus::Locked);
  EXPECT_TRUE(std::filesystem::is_empty((dir / "Data"))) << "a lock file was left behind";
}

TEST(PosixLockTest, WaitsForTheHolderAndGivesUpAtTheLimit) {
  ScratchDir dir("lock");
  dir.Dir("data");
  PosixLocker locker;
  LockResult held = locker.LockDirectory((dir / "data"), milliseconds(0));
  ASSERT_EQ(held.status, LockStatus::Locked);

  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(locker.LockDirectory((dir / "data"), milliseconds(200)).status, LockStatus::Busy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(200)) << "gave up early";

  std::thread release([&held] {
    std::this_thread::sleep_for(milliseconds(100));
    held.lock.reset();
  });
  LockResult waited = locker.LockDirectory((dir / "data"), milliseconds(20000));
  release.join();
  EXPECT_EQ(waited.status, LockStatus::Locked) << waited.reason;
}

// The wait borrows SIGALRM: whatever handler the process had for it comes back,
// and the lock's own alarm never reaches that handler.
TEST(PosixLockTest, WaitingLeavesTheAlarmSignalAsItFoundIt) {
  ScratchDir dir("lock");
  dir.Dir("data");
  PosixLocker locker;
  LockResult held = locker.LockDirectory((dir / "data"), milliseconds(0));
  ASSERT_EQ(held.status, LockStatus::Locked);

  static volatile sig_atomic_t rang = 0;
  struct sigaction own {
  }, before{};
  own.sa_handler = [](int) { rang = 1; };
  sigemptyset(&own.sa_mask);
  ASSERT_EQ(::sigaction(SIGALRM, &own, &before), 0);
  EXPECT_EQ(locker.LockDirectory((dir / "data"), milliseconds(30)).status, LockStatus::Busy);
  std::thread release([&held] {
    std::this_thread::sleep_for(milliseconds(50));
    held.lock.reset();
  });
  EXPECT_EQ(locker.LockDirectory((dir / "data"), milliseconds(20000)).status, LockStatus::Locked);
  release.join();

  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGALRM, &before, &after), 0);
  EXPECT_EQ(after.sa_handler, own.sa_handler);
  EXPECT_EQ(rang, 0) << "the lock's alarm reached the process's own handler";
}

TEST(PosixLockTest, MissingAndUnopenableDirectories) {
  ScratchDir dir("lock");
  dir.Dir("data");
  std::ofstream((dir / "file")) << "x";
  std::filesystem::create_symlink("loop", (dir / "loop"));
  struct Case {
    std::string path;
    LockStatus status;
  } cases[] = {
      {(dir / "nowhere\\"), LockStatus::NoDirectory},
      {(dir / "file\\"), LockStatus::NoDirectory},
      {(dir / "loop\\"), LockStatus::Unavailable},
  };
  PosixLocker locker;
  for (const Case& c : cases) {
    LockResult result = locker.LockDirectory(c.path, milliseconds(0));
    EXPECT_EQ(result.status, c.status) << c.path;
    EXPECT_EQ(result.lock, nullptr) << c.path;
    EXPECT_EQ(result.reason.empty(), c.status != LockStatus::Unavailable) << c.path;
  }
}

TEST(PosixLockTest, UnreadableDirectoryIsUnavailable) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ScratchDir dir("lock");
  dir.Dir("data");
  ::chmod((dir / "data").c_str(), 0300);
  LockResult result = PosixLocker().LockDirectory((dir / "data"), milliseconds(0));
  EXPECT_EQ(result.status, LockStatus::Unavailable);
  EXPECT_FALSE(result.reason.empty());
}

}  // namespace
}  // namespace kst3x
