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

// Tests PosixLocker and ResolveDosPath against real directories. A test builds its own scratch
// directory, removed again by the destructor, and passes paths inside it in DOS or host spelling.
// A lock lasts as long as the object in LockResult::lock, so tests release it with reset(), and an
// unnamed result releases it at the end of its statement. Where a wait should succeed, a second
// thread does the release while the test thread is blocked in LockDirectory.
class ScratchDir {
 public:
  ScratchDir() : root_(MakeScratchDir("lock")) {}
  ~ScratchDir() { RemoveScratchDir(root_); }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  void MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(Path(relative));
  }

 private:
  std::string root_;
};

TEST(PosixPathTest, ResolvesSeparatorsAndCaseOfEachComponent) {
  ScratchDir dir;
  dir.MakeDir("Data/Sub");
  dir.MakeDir("abc");
  dir.MakeDir("ABC");
  dir.MakeDir("\x84");  // CP437 a-umlaut: only a to z change case
  // A missing last component keeps the spelling asked for behind the stored spelling of its
  // parent, so DATA\NEW.TXT gives Data/NEW.TXT. A gap earlier in the path is PathMissing. "Abc"
  // matches neither directory exactly, and "A" (0x41) sorts before "a" (0x61), so ABC is taken.
  struct Case {
    std::string in;
    Resolution::Kind kind;
    std::string out;  // the host path, when found or a file to create
  } cases[] = {
      {dir.Path("DATA\\SUB\\"), Resolution::Found, dir.Path("Data/Sub")},
      {dir.Path("data/sub"), Resolution::Found, dir.Path("Data/Sub")},
      {dir.Path("abc"), Resolution::Found, dir.Path("abc")},  // exact spelling wins
      {dir.Path("ABC"), Resolution::Found, dir.Path("ABC")},
      {dir.Path("Abc"), Resolution::Found, dir.Path("ABC")},  // else the first in byte order
      {dir.Path("DATA\\NEW.TXT"), Resolution::FileMissing, dir.Path("Data/NEW.TXT")},
      {dir.Path("DATA\\NOPE\\X"), Resolution::PathMissing, ""},
      {dir.Path("\x8E"), Resolution::FileMissing, dir.Path("\x8E")},
      {"\\", Resolution::Found, "/"},
      {"C:\\BBS", Resolution::Unusable, ""},
  };
  PosixNameLookup names;
  for (const Case& c : cases) {
    Resolution r = ResolveDosPath(c.in, names);
    EXPECT_EQ(r.kind, c.kind) << c.in;
    // An empty `out` means that the kind alone is checked, not the host path.
    if (!c.out.empty()) {
      EXPECT_EQ(r.hostPath, c.out) << c.in;
    }
  }
}

TEST(PosixLockTest, TwoDescriptorsOnOneDirectoryConflict) {
  ScratchDir dir;
  dir.MakeDir("Data");
  PosixLocker locker;
  LockResult first = locker.LockDirectory(dir.Path("DATA\\"), milliseconds(0));
  ASSERT_EQ(first.status, LockStatus::Locked) << first.reason;
  ASSERT_NE(first.lock, nullptr);
  // Another spelling of the same directory must meet the same lock.
  EXPECT_EQ(locker.LockDirectory(dir.Path("data"), milliseconds(0)).status, LockStatus::Busy);

  // Any other flock() user of the directory sees it too.
  int fd = ::open(dir.Path("Data").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  // flock() locks belong to the open file description, so a second open conflicts even within one
  // process. LOCK_NB returns at once instead of blocking the test.
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);

  first.lock.reset();
  // This descriptor now holds the lock itself and must be closed before the next LockDirectory
  // call, which does not wait.
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
  EXPECT_EQ(locker.LockDirectory(dir.Path("Data"), milliseconds(0)).status, LockStatus::Locked);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path("Data"))) << "a lock file was left behind";
}

TEST(PosixLockTest, WaitsForTheHolderAndGivesUpAtTheLimit) {
  ScratchDir dir;
  dir.MakeDir("data");
  PosixLocker locker;
  LockResult held = locker.LockDirectory(dir.Path("data"), milliseconds(0));
  ASSERT_EQ(held.status, LockStatus::Locked);

  auto start = std::chrono::steady_clock::now();
  // `held` lives on in this very thread, so the time limit is the one way out of this call.
  EXPECT_EQ(locker.LockDirectory(dir.Path("data"), milliseconds(200)).status, LockStatus::Busy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(200)) << "gave up early";

  // `held` is captured by reference, so the thread must be joined before `held` goes out of scope.
  std::thread release([&held] {
    std::this_thread::sleep_for(milliseconds(100));
    held.lock.reset();
  });
  LockResult waited = locker.LockDirectory(dir.Path("data"), milliseconds(20000));
  release.join();
  EXPECT_EQ(waited.status, LockStatus::Locked) << waited.reason;
}

// The wait borrows SIGALRM: whatever handler the process had for it comes back,
// and the lock's own alarm never reaches that handler.
TEST(PosixLockTest, WaitingLeavesTheAlarmSignalAsItFoundIt) {
  ScratchDir dir;
  dir.MakeDir("data");
  PosixLocker locker;
  LockResult held = locker.LockDirectory(dir.Path("data"), milliseconds(0));
  ASSERT_EQ(held.status, LockStatus::Locked);

  // A handler without captures can reach only static storage, and volatile sig_atomic_t is a type
  // it may write.
  static volatile sig_atomic_t rang = 0;
  struct sigaction own {
  }, before{};
  own.sa_handler = [](int) { rang = 1; };
  sigemptyset(&own.sa_mask);
  ASSERT_EQ(::sigaction(SIGALRM, &own, &before), 0);
  // This wait ends at its limit and the next one by getting the lock, so both ways out must put
  // the handler back.
  EXPECT_EQ(locker.LockDirectory(dir.Path("data"), milliseconds(30)).status, LockStatus::Busy);
  std::thread release([&held] {
    std::this_thread::sleep_for(milliseconds(50));
    held.lock.reset();
  });
  EXPECT_EQ(locker.LockDirectory(dir.Path("data"), milliseconds(20000)).status, LockStatus::Locked);
  release.join();

  struct sigaction after {};
  // One call restores the earlier action and reports the one that the waits left in place.
  ASSERT_EQ(::sigaction(SIGALRM, &before, &after), 0);
  EXPECT_EQ(after.sa_handler, own.sa_handler);
  EXPECT_EQ(rang, 0) << "the lock's alarm reached the process's own handler";
}

TEST(PosixLockTest, MissingAndUnopenableDirectories) {
  ScratchDir dir;
  dir.MakeDir("data");
  std::ofstream(dir.Path("file")) << "x";
  // The link points to itself, so following it fails although the name exists.
  std::filesystem::create_symlink("loop", dir.Path("loop"));
  struct Case {
    std::string path;
    LockStatus status;
  } cases[] = {
      {dir.Path("nowhere\\"), LockStatus::NoDirectory},
      {dir.Path("file\\"), LockStatus::NoDirectory},
      {dir.Path("loop\\"), LockStatus::Unavailable},
  };
  PosixLocker locker;
  for (const Case& c : cases) {
    LockResult result = locker.LockDirectory(c.path, milliseconds(0));
    EXPECT_EQ(result.status, c.status) << c.path;
    EXPECT_EQ(result.lock, nullptr) << c.path;
    // A reason comes with Unavailable and with no other status in the table.
    EXPECT_EQ(result.reason.empty(), c.status != LockStatus::Unavailable) << c.path;
  }
}

TEST(PosixLockTest, UnreadableDirectoryIsUnavailable) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ScratchDir dir;
  dir.MakeDir("data");
  ::chmod(dir.Path("data").c_str(), 0300);
  // Mode 0300 leaves the owner write and search permission but no read permission, so the
  // directory is found but cannot be opened for reading.
  LockResult result = PosixLocker().LockDirectory(dir.Path("data"), milliseconds(0));
  EXPECT_EQ(result.status, LockStatus::Unavailable);
  EXPECT_FALSE(result.reason.empty());
}

}  // namespace
}  // namespace kst3x
