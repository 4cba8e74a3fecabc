// The node lock on the real file system (the lock file kst3x.lck in the
// data directory), and the DOS-path resolution it shares with file opening.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>
#include <set>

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

// A record lock on byte 0 of kst3x.lck, as wine takes for the Windows build.
bool RecordLockFree(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDWR);
  if (fd < 0) return false;
  struct flock byte {};
  byte.l_type = F_WRLCK;
  byte.l_whence = SEEK_SET;
  byte.l_len = 1;
  bool free = ::fcntl(fd, F_GETLK, &byte) == 0 && byte.l_type == F_UNLCK;
  ::close(fd);
  return free;
}

TEST(PosixLockTest, TwoRunsConflictOnTheLockFileAndNotOnTheFolder) {
  ScratchDir dir("lock");
  dir.Dir("Data");
  // Anyone who may read the folder can lock it; that keeps no run out.
  int folder = ::open((dir / "Data").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
  PosixLocker locker;
  LockResult first = locker.LockDirectory(dir / "DATA\\", milliseconds(0));
  ASSERT_EQ(first.status, LockStatus::Locked) << first.reason;
  ASSERT_NE(first.lock, nullptr);
  EXPECT_EQ(first.lock->Folder(), (dir / "Data"));
  EXPECT_TRUE(first.lock->FlushFolder());
  EXPECT_EQ(locker.LockDirectory(dir / "data", milliseconds(0)).status, LockStatus::Busy);
  // The byte the Windows build locks: wine's record lock sees it held.
  EXPECT_FALSE(RecordLockFree(dir / "Data/kst3x.lck"));

  first.lock.reset();
  EXPECT_TRUE(RecordLockFree(dir / "Data/kst3x.lck"));
  EXPECT_EQ(locker.LockDirectory(dir / "Data", milliseconds(0)).status, LockStatus::Locked);
  ::close(folder);
  // One lock file, kept for the next run; one a Windows run made is used whatever its case.
  std::filesystem::rename(dir / "Data/kst3x.lck", dir / "Data/KST3X.LCK");
  EXPECT_EQ(locker.LockDirectory(dir / "Data", milliseconds(0)).status, LockStatus::Locked);
  EXPECT_EQ(dir.Entries("Data"), std::set<std::string>{"KST3X.LCK"});
}

// The new lock file lets in whoever may write the folder, whatever the umask.
TEST(PosixLockTest, LockFileModeFollowsWhoMayWriteTheFolder) {
  struct Case {
    mode_t folder;
    mode_t file;
  } cases[] = {{0700, 0600},  {0755, 0600}, {0770, 0660},
               {02775, 0660}, {0777, 0666}, {01777, 0666}};
  mode_t umask = ::umask(077);
  for (const Case& c : cases) {
    ScratchDir dir("lock");
    dir.Dir("data");
    ASSERT_EQ(::chmod((dir / "data").c_str(), c.folder), 0);
    LockResult held = PosixLocker().LockDirectory(dir / "data", milliseconds(0));
    ASSERT_EQ(held.status, LockStatus::Locked) << held.reason;
    struct stat info {
    }, folder{};
    ASSERT_EQ(::stat((dir / "data/kst3x.lck").c_str(), &info), 0);
    ASSERT_EQ(::stat((dir / "data").c_str(), &folder), 0);
    EXPECT_EQ(info.st_mode & 07777, c.file) << std::oct << c.folder;
    EXPECT_EQ(info.st_uid, folder.st_uid);
    EXPECT_EQ(info.st_gid, folder.st_gid);
  }
  ::umask(umask);
}

// A lock file that is there is the lock, never replaced: another file in its
// place would let two runs hold the lock at once.
TEST(PosixLockTest, LockFileThatCannotBeOpenedIsAFailureNamingItsOwner) {
  ScratchDir dir("lock");
  dir.Dir("data");
  dir.Dir("elsewhere");
  dir.File("elsewhere/target", "x");
  struct Case {
    std::function<void(const std::string&)> plant;
    std::string reason;
  } cases[] = {
      {[&](const std::string& at) {
         std::filesystem::create_symlink((dir / "elsewhere/target"), at);
       },
       "Not a regular file"},
      {[](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); },
       "Not a regular file"},
      {[](const std::string& at) { std::filesystem::create_directory(at); }, "Is a directory"},
  };
  struct passwd* me = ::getpwuid(::geteuid());
  ASSERT_NE(me, nullptr);
  for (const Case& c : cases) {
    std::string at = (dir / "data/kst3x.lck");
    c.plant(at);
    LockResult result = PosixLocker().LockDirectory(dir / "data\\", milliseconds(0));
    EXPECT_EQ(result.status, LockStatus::Failed) << c.reason;
    EXPECT_EQ(result.reason, c.reason + " (the lock file belongs to " + me->pw_name + ")");
    EXPECT_EQ(result.path, (dir / "data\\kst3x.lck"));
    EXPECT_EQ(result.lock, nullptr);
    struct stat info {};
    EXPECT_EQ(::lstat(at.c_str(), &info), 0) << "the planted file went";
    std::filesystem::remove(at);
  }
  if (::geteuid() != 0) {
    dir.File("data/kst3x.lck", "");
    ::chmod((dir / "data/kst3x.lck").c_str(), 0444);
    LockResult result = PosixLocker().LockDirectory(dir / "data", milliseconds(0));
    EXPECT_EQ(result.status, LockStatus::Failed);
    EXPECT_EQ(result.reason,
              std::string("Permission denied (the lock file belongs to ") + me->pw_name + ")");
  }
}

TEST(PosixLockTest, WaitsForTheHolderAndGivesUpAtTheLimit) {
  ScratchDir dir("lock");
  dir.Dir("data");
  PosixLocker locker;
  LockResult held = locker.LockDirectory(dir / "data", milliseconds(0));
  ASSERT_EQ(held.status, LockStatus::Locked);

  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(locker.LockDirectory(dir / "data", milliseconds(200)).status, LockStatus::Busy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(200)) << "gave up early";

  std::thread release([&held] {
    std::this_thread::sleep_for(milliseconds(100));
    held.lock.reset();
  });
  LockResult waited = locker.LockDirectory(dir / "data", milliseconds(20000));
  release.join();
  EXPECT_EQ(waited.status, LockStatus::Locked) << waited.reason;
}

// The wait borrows SIGALRM: whatever handler the process had for it comes back,
// and the lock's own alarm never reaches that handler.
TEST(PosixLockTest, WaitingLeavesTheAlarmSignalAsItFoundIt) {
  ScratchDir dir("lock");
  dir.Dir("data");
  PosixLocker locker;
  LockResult held = locker.LockDirectory(dir / "data", milliseconds(0));
  ASSERT_EQ(held.status, LockStatus::Locked);

  static volatile sig_atomic_t rang = 0;
  struct sigaction own {
  }, before{};
  own.sa_handler = [](int) { rang = 1; };
  sigemptyset(&own.sa_mask);
  ASSERT_EQ(::sigaction(SIGALRM, &own, &before), 0);
  EXPECT_EQ(locker.LockDirectory(dir / "data", milliseconds(30)).status, LockStatus::Busy);
  std::thread release([&held] {
    std::this_thread::sleep_for(milliseconds(50));
    held.lock.reset();
  });
  EXPECT_EQ(locker.LockDirectory(dir / "data", milliseconds(20000)).status, LockStatus::Locked);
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
      {(dir / "loop\\"), LockStatus::Failed},
  };
  PosixLocker locker;
  for (const Case& c : cases) {
    LockResult result = locker.LockDirectory(c.path, milliseconds(0));
    EXPECT_EQ(result.status, c.status) << c.path;
    EXPECT_EQ(result.lock, nullptr) << c.path;
    EXPECT_EQ(result.reason.empty(), c.status != LockStatus::Failed) << c.path;
  }
}

// A folder that may be searched but not read still takes the lock file, but
// cannot be flushed through it; one that takes no new file takes none of the
// run's files either, and is used unlocked.
TEST(PosixLockTest, FoldersTheRunMayNotReadOrNotWrite) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ScratchDir dir("lock");
  dir.Dir("unreadable");
  dir.Dir("unwritable");
  ::chmod((dir / "unreadable").c_str(), 0300);
  ::chmod((dir / "unwritable").c_str(), 0500);
  LockResult unreadable = PosixLocker().LockDirectory(dir / "unreadable", milliseconds(0));
  ASSERT_EQ(unreadable.status, LockStatus::Locked) << unreadable.reason;
  EXPECT_FALSE(unreadable.lock->FlushFolder());
  LockResult unwritable = PosixLocker().LockDirectory(dir / "unwritable", milliseconds(0));
  EXPECT_EQ(unwritable.status, LockStatus::Unavailable);
  EXPECT_EQ(unwritable.reason, "Permission denied");
}

}  // namespace
}  // namespace kst3x
