// What only the real file system can show: links, permission bits, owners,
// directories that refuse new files, and real write failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure.h"
#include "platform/posix_platform.h"
#include "support/scratch_dir.h"

namespace kst3x {
namespace {

namespace fsys = std::filesystem;

// Serves as both user id and group id, wherever a root run gives up its rights or hands a file to
// someone else.
constexpr uid_t kOrdinaryUser = 65534;

// Reachable by the ordinary user too.
struct Scratch : ScratchDir {
  Scratch() : ScratchDir("posix") { ::chmod(path().c_str(), 0755); }
};

// Runs `action` as an ordinary user, since the superuser ignores permission
// bits: in a child process when this test runs as root. Gives "OK" or the
// reason of the Failure thrown.
std::string AsOrdinaryUser(const std::function<void()>& action) {
  // The outcome becomes text because an exception cannot cross from the child to the parent; a
  // string can go through the pipe.
  auto run = [&]() -> std::string {
    try {
      action();
      return "OK";
    } catch (const Failure& f) {
      return f.reason();
    }
  };
  if (::geteuid() != 0) return run();
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  // The child works on a copy of memory: what `action` changes in captured objects is lost to the
  // parent, and what it does to files stays.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    // The group goes first: once the user id is no longer root's, the process may not change its
    // group any more. If either call fails the action is not run, so it cannot pass by accident
    // with root's rights.
    std::string out =
        ::setgid(kOrdinaryUser) == 0 && ::setuid(kOrdinaryUser) == 0 ? run() : "no setuid";
    // The child leaves through _exit, which runs no destructors; otherwise its copy of the
    // caller's Scratch would delete the directory the parent is about to check.
    ssize_t put = ::write(pipeFds[1], out.data(), out.size());
    ::_exit(put == static_cast<ssize_t>(out.size()) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string out;
  char buf[256];
  // Ends at end of file, which comes once the child has exited, because the parent has already
  // closed its own write end. Left open, that end would keep this read waiting for good.
  for (ssize_t got; (got = ::read(pipeFds[0], buf, sizeof buf)) > 0;) {
    out.append(buf, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

// Does nothing without root, where the files already belong to the user running the test. A failed
// assertion returns from this helper alone; the calling test goes on.
void GiveToOrdinaryUser(const std::string& path) {
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), kOrdinaryUser, kOrdinaryUser), 0);
  }
}

// Follows links, so it describes the target. The check is an EXPECT because gtest's ASSERT macros
// cannot be used in a function that returns a value; on failure the result is all zeros.
struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(PosixFileSystemTest, SymlinkedFileStaysLinkedAndItsTargetIsReplaced) {
  for (FileRole role : {FileRole::Bulletin, FileRole::Statistics}) {
    Scratch s;
    s.Dir("store");
    s.Dir("bull");
    s.File("store/top.bbs", "old\r\n");
    fsys::create_symlink("../store/top.bbs", s / "bull/TOP.BBS");
    PosixFileSystem fs;
    // The path differs from the disk in separator and case, so it must first be resolved to the
    // link TOP.BBS and then to the link's target in the other folder.
    fs.ReplaceFile(s / "bull\\top.bbs", "new\r\n", role);
    EXPECT_TRUE(fsys::is_symlink(s / "bull/TOP.BBS"));
    EXPECT_EQ(fsys::read_symlink(s / "bull/TOP.BBS"), "../store/top.bbs");
    EXPECT_EQ(s.Read("bull/TOP.BBS"), "new\r\n");
    // The new bytes must land in "store" under the old name, with no temporary left in either
    // folder and no second "top.bbs" beside the link.
    EXPECT_EQ(s.Entries("store"), std::set<std::string>{"top.bbs"});
    EXPECT_EQ(s.Entries("bull"), std::set<std::string>{"TOP.BBS"});
  }
}

TEST(PosixFileSystemTest, ReplacementKeepsPermissionBitsOwnerAndGroup) {
  struct Case {
    FileRole role;
    mode_t mode;
  } cases[] = {
      {FileRole::Statistics, 0640}, {FileRole::Bulletin, 0604}, {FileRole::Bulletin, 02664}};
  bool root = ::geteuid() == 0;
  for (const Case& c : cases) {
    Scratch s;
    s.File("f.txt", "old\r\n");
    // Ids that differ from the running user's make the owner check below meaningful: a new file
    // made by root would otherwise belong to root.
    if (root) {
      ASSERT_EQ(::chown((s / "f.txt").c_str(), 4242, 4343), 0);
    }
    // Set after the chown, which may clear set-ID bits, and the 02664 case needs its set-group-ID
    // bit in place. Chmod also ignores the umask, so the mode is exact.
    ASSERT_EQ(::chmod((s / "f.txt").c_str(), c.mode), 0);
    struct stat before = StatOf(s / "f.txt");
    PosixFileSystem fs;
    fs.ReplaceFile(s / "F.TXT", "new\r\n", c.role);
    struct stat after = StatOf(s / "f.txt");
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not rewritten
    // The mask drops the file type and keeps the set-ID and sticky bits along with the
    // permissions, so 02664 is compared whole.
    EXPECT_EQ(after.st_mode & 07777, c.mode) << std::oct << c.mode;
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(s.Read("f.txt"), "new\r\n");
  }
}

// A link in a folder others than its owner may write (group or world,
// sticky or not) is followed by a read or a write only when it is the folder
// owner's, the running user's or root's, whatever the system's
// protected_symlinks setting; in a folder only its owner writes, every link is.
TEST(PosixFileSystemTest, LinksInASharedFolderAreFollowedOnlyWhenTheirOwnerIsTrusted) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of another user need root to make";
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t linkOwner;  // the folder is root's
    bool asOrdinary;  // the run is the ordinary user's, else root's
    bool followed;
  } cases[] = {
      {"another user's link, shared folder", 01777, kOrdinaryUser, false, false},
      {"the folder owner's link", 01777, 0, true, true},
      {"the running user's own link", 01777, kOrdinaryUser, true, true},
      {"not sticky", 0777, kOrdinaryUser, false, false},
      {"sticky, group-writable", 01775, kOrdinaryUser, false, false},
      {"group-writable", 0770, kOrdinaryUser, false, false},
      {"only its owner writes", 0755, kOrdinaryUser, false, true},
  };
  for (const Case& c : cases) {
    for (bool throughFolder : {false, true}) {  // the file itself, or a folder on the way, a link
      Scratch s;
      s.Dir("elsewhere");
      s.File("elsewhere/top.bbs", "old\r\n");
      GiveToOrdinaryUser(s / "elsewhere");
      GiveToOrdinaryUser(s / "elsewhere/top.bbs");
      s.Dir("shared");
      ASSERT_EQ(::chmod((s / "shared").c_str(), c.folderMode), 0);
      std::string link = throughFolder ? "shared/bull" : "shared/top.bbs";
      fsys::create_symlink(throughFolder ? "../elsewhere" : "../elsewhere/top.bbs", s / link);
      ASSERT_EQ(::lchown((s / link).c_str(), c.linkOwner, c.linkOwner), 0);
      std::string path = s / (throughFolder ? "shared\\bull\\TOP.BBS" : "shared\\TOP.BBS");
      std::string what = std::string(c.what) + (throughFolder ? ", through a folder" : "");
      auto read = [&] {
        OpenResult opened = PosixFileSystem().OpenForReading(path);
        if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, path);
      };
      auto write = [&] { PosixFileSystem().ReplaceFile(path, "new\r\n", FileRole::Bulletin); };
      for (const std::function<void()>& use :
           {std::function<void()>(read), std::function<void()>(write)}) {
        auto asRoot = [&]() -> std::string {
          try {
            use();
            return "OK";
          } catch (const Failure& f) {
            return f.reason();
          }
        };
        std::string got = c.asOrdinary ? AsOrdinaryUser(use) : asRoot();
        EXPECT_EQ(got, c.followed ? "OK" : kLinkNotFollowed) << what;
      }
      EXPECT_EQ(s.Read("elsewhere/top.bbs"), c.followed ? "new\r\n" : "old\r\n") << what;
      EXPECT_TRUE(fsys::is_symlink(s / link)) << what;
    }
  }
}

// A bulletin never lands on a file the run read, or wrote as a statistics
// file, by whatever name it reaches it; a file replaced since is passed by,
// whatever inode its successor took.
TEST(PosixFileSystemTest, ABulletinOnAFileTheRunReadOrKeptIsRefused) {
  Scratch s;
  s.File("calls.txt", "counts\r\n");
  fsys::create_hard_link(s / "calls.txt", s / "hard.bbs");
  PosixFileSystem fs;
  ASSERT_EQ(fs.OpenForReading(s / "CALLS.TXT").status, OpenStatus::Ok);
  fs.ReplaceFile(s / "times.txt", "totals\r\n", FileRole::Statistics);
  fsys::create_symlink("times.txt", s / "soft.bbs");
  for (const char* target : {"hard.bbs", "soft.bbs"}) {
    try {
      fs.ReplaceFile(s / target, "bulletin\r\n", FileRole::Bulletin);
      ADD_FAILURE() << target << " was written";
    } catch (const Failure& f) {
      EXPECT_EQ(f.reason(), kTargetWasRead) << target;
    }
  }
  EXPECT_EQ(s.Read("calls.txt"), "counts\r\n");
  EXPECT_EQ(s.Read("times.txt"), "totals\r\n");
  // Replaced since: the name now holds another file, which no bulletin may be kept from.
  fsys::remove(s / "calls.txt");
  s.File("calls.txt", "new counts\r\n");
  fs.ReplaceFile(s / "hard.bbs", "bulletin\r\n", FileRole::Bulletin);
  EXPECT_EQ(s.Read("hard.bbs"), "bulletin\r\n");
}

// Every spelling of one file has one identity: case, "..", links; a missing
// file is known by its folder and its name in capitals; a device by nothing.
TEST(PosixFileSystemTest, OneFileHasOneIdentityHoweverItIsSpelled) {
  Scratch s;
  s.Dir("data");
  s.File("data/kstcalls.txt", "x");
  fsys::create_directory_symlink("data", s / "linked");
  fsys::create_hard_link(s / "data/kstcalls.txt", s / "hard.txt");
  PosixFileSystem fs;
  std::string file = fs.Identity(s / "data\\kstcalls.txt");
  EXPECT_EQ(file.rfind("file ", 0), 0u) << file;
  for (const char* other :
       {"DATA\\KSTCALLS.TXT", "linked/kstcalls.txt", "data/../data/kstcalls.txt", "hard.txt"}) {
    EXPECT_EQ(fs.Identity(s / other), file) << other;
  }
  std::string missing = fs.Identity(s / "data/new.asc");
  EXPECT_EQ(missing.rfind("in ", 0), 0u) << missing;
  EXPECT_EQ(fs.Identity(s / "LINKED/NEW.ASC"), missing);
  EXPECT_NE(fs.Identity(s / "data/new.ans"), missing);
  EXPECT_EQ(fs.Identity(s / "nowhere/new.asc"), "");
  EXPECT_EQ(fs.Identity("/dev/null"), kSpecialFile);
}

// A leftover temporary of a killed run: under the node lock its fixed name is
// taken again once the leftover is removed; a leftover that cannot be
// removed, and every run without the lock, is passed by, never written through.
TEST(PosixFileSystemTest, LeftoverTemporaryIsRemovedUnderTheLockElsePassedBy) {
  // LinkOut points at a file outside the folder, so a write through the leftover would show as
  // damage to "precious". Folder holds a subfolder, so it is not even an empty directory.
  enum Leftover { LinkOut, Folder };
  struct Case {
    bool locked;
    Leftover leftover;
    bool removed;
  } cases[] = {
      {true, LinkOut, true},
      {true, Folder, false},  // unlink() cannot remove it
      {false, LinkOut, false},
      {false, Folder, false},
  };
  for (const Case& c : cases) {
    for (bool seeding : {false, true}) {
      Scratch s;
      s.Dir("data");
      s.File("outside.txt", "precious");
      // Seeding needs the file to be absent, as CreateIfAbsent is the call under test there;
      // replacing starts from an old one.
      if (!seeding) s.File("data/kstcalls.txt", "old\r\n");
      std::string leftover = std::string("data/kstcalls.txt") + kTemporarySuffix;
      if (c.leftover == LinkOut) fsys::create_symlink("../outside.txt", s / leftover);
      if (c.leftover == Folder) s.Dir(leftover + "/inside");
      PosixFileSystem fs;
      // This only tells the file system whether the lock is held; the test takes no lock itself.
      fs.HoldsNodeLock(c.locked);
      if (seeding) {
        EXPECT_TRUE(fs.CreateIfAbsent(s / "data\\kstcalls.txt", "seed\r\n"));
      } else {
        fs.ReplaceFile(s / "data\\kstcalls.txt", "new\r\n", FileRole::Statistics);
      }
      std::string what = std::string(c.locked ? "locked" : "unlocked") +
                         (c.leftover == LinkOut ? ", link" : ", folder") +
                         (seeding ? ", seeding" : ", replacing");
      EXPECT_EQ(s.Read("data/kstcalls.txt"), seeding ? "seed\r\n" : "new\r\n") << what;
      EXPECT_EQ(s.Read("outside.txt"), "precious") << what;
      std::set<std::string> want = {"kstcalls.txt"};
      // A leftover that is passed by must still be there, and the exact set shows that whatever
      // other temporary was used instead is gone. Locked with a link expects just kstcalls.txt;
      // the other three cases expect both names.
      if (!c.removed) want.insert(std::string("kstcalls.txt") + kTemporarySuffix);
      EXPECT_EQ(s.Entries("data"), want) << what;
    }
  }
}

// In a shared folder (sticky, world-writable) a leftover of another user cannot
// be removed; it must not block the file for good.
TEST(PosixFileSystemTest, AnotherUsersLeftoverInASharedFolderIsNoObstacle) {
  Scratch s;
  s.Dir("data");
  ASSERT_EQ(::chmod((s / "data").c_str(), 01777), 0);
  s.File("data/kstcalls.txt", "old\r\n");
  // In a sticky folder a rename over a file needs its owner, the folder's owner or root. The old
  // file must therefore be the ordinary user's, or the replacement would fail for a reason this
  // test is not about.
  GiveToOrdinaryUser(s / "data/kstcalls.txt");
  const std::string leftover = std::string("data/kstcalls.txt") + kTemporarySuffix;
  s.File(leftover, "someone else's");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((s / leftover).c_str(), 0, 0), 0);  // the other user: root
  } else {
    GTEST_SKIP() << "needs a second user: run as root";
  }
  PosixFileSystem fs;
  fs.HoldsNodeLock(true);
  EXPECT_EQ(AsOrdinaryUser([&] {
              fs.ReplaceFile(s / "data\\kstcalls.txt", "new\r\n", FileRole::Statistics);
              // The second file has no leftover in its way, so this covers plain seeding in the
              // same shared folder.
              fs.CreateIfAbsent(s / "data\\kstmsgs.txt", "seed\r\n");
            }),
            "OK");
  EXPECT_EQ(s.Read("data/kstcalls.txt"), "new\r\n");
  EXPECT_EQ(s.Read("data/kstmsgs.txt"), "seed\r\n");
  EXPECT_EQ(s.Read(leftover), "someone else's");
  // The suffix is spelled out here, unlike above, so a change to kTemporarySuffix shows up as a
  // failure.
  EXPECT_EQ(s.Entries("data"),
            (std::set<std::string>{"kstcalls.txt", "kstmsgs.txt", "kstcalls.txt.kst3x-new"}));
}

TEST(PosixFileSystemTest, DirectoryThatTakesNoNewFile) {
  struct Case {
    FileRole role;
    const char* result;
  } cases[] = {
      {FileRole::Bulletin, "OK"},  // rewritten in place
      {FileRole::Statistics,
       "Permission denied (the directory must be writable to replace the file safely)"},
  };
  for (const Case& c : cases) {
    Scratch s;
    s.Dir("bull");
    s.File("bull/top.bbs", "old\r\n");
    GiveToOrdinaryUser(s / "bull");
    GiveToOrdinaryUser(s / "bull/top.bbs");
    ASSERT_EQ(::chmod((s / "bull").c_str(), 0555), 0);
    // The same inode is expected in both cases: the bulletin is rewritten in place, and the
    // refused statistics file is not touched at all.
    ino_t before = StatOf(s / "bull/top.bbs").st_ino;
    PosixFileSystem fs;
    EXPECT_EQ(AsOrdinaryUser([&] { fs.ReplaceFile(s / "BULL\\TOP.BBS", "new\r\n", c.role); }),
              c.result);
    bool replaced = std::string(c.result) == "OK";
    EXPECT_EQ(s.Read("bull/top.bbs"), replaced ? "new\r\n" : "old\r\n");
    EXPECT_EQ(StatOf(s / "bull/top.bbs").st_ino, before);
    EXPECT_EQ(s.Entries("bull"), std::set<std::string>{"top.bbs"});
  }
}

// A file-size limit makes a real write fail after part of the bytes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Passing the limit raises SIGXFSZ, which kills the process by default. Ignored, it lets the
    // write fail with EFBIG, so this must come before the limit is lowered.
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    // Just the soft limit is lowered; a process may raise that again up to the hard limit without
    // special rights, which the destructor relies on.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in reverse order: the limit is lifted while the signal is still ignored.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST(PosixFileSystemTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
  const std::string big(4000, 'x');
  // Steps 0 and 1 replace an existing file in each role; step 2 creates a new one, which must not
  // appear even in part.
  for (int step = 0; step < 3; ++step) {
    Scratch s;
    s.Dir("data");
    s.File("data/old.txt", "old\r\n");
    PosixFileSystem fs;
    std::string path = s / (step == 2 ? "data\\new.txt" : "data\\old.txt");
    try {
      // Declared inside the try block so that unwinding lifts the limit before the handler and the
      // checks below run. With 64 bytes allowed and 4000 to write, the failure can come after some
      // bytes are already on disk.
      FileSizeLimit limit(64);
      if (step == 0) fs.ReplaceFile(path, big, FileRole::Statistics);
      if (step == 1) fs.ReplaceFile(path, big, FileRole::Bulletin);
      if (step == 2) fs.CreateIfAbsent(path, big);
      ADD_FAILURE() << "no failure in step " << step;
    } catch (const Failure& f) {
      EXPECT_EQ(f.reason(), std::strerror(EFBIG));
      // The failure names the path as the caller gave it, backslash included, not the resolved
      // one.
      EXPECT_EQ(f.path(), path);
    }
    EXPECT_EQ(s.Read("data/old.txt"), "old\r\n");
    EXPECT_EQ(s.Entries("data"), std::set<std::string>{"old.txt"}) << "step " << step;
  }
}

TEST(PosixFileSystemTest, ContentIsCopiedFromTheOldFileWhileItIsReplaced) {
  Scratch s;
  s.File("t.txt", "head\r\nkept part\r\ntail");
  PosixFileSystem fs;
  OpenResult old = fs.OpenForReading(s / "T.TXT");
  ASSERT_EQ(old.status, OpenStatus::Ok);
  // Taken before the pointer is moved into `content`, which then owns the file and must outlive
  // each use of this reference.
  InputFile& borrowed = *old.file;
  FileContent content("new\r\n");
  // "head" and its line end fill bytes 0 to 5, so 9 bytes from 6 are "kept part". "tail" starts at
  // 17, after the line end at 15 and 16, and asking for 100 bytes there yields the 4 that exist.
  content.AddFrom(std::move(old.file), 6, 9).Add("|").AddFrom(borrowed, 17, 100).Add("|");
  fs.ReplaceFile(s / "t.txt", std::move(content), FileRole::Statistics);
  EXPECT_EQ(s.Read("t.txt"), "new\r\nkept part|tail|");  // the stretch past the end gives less

  // Read reports an end of file at once and ReadAt throws, so the expected Failure shows that the
  // copying goes through ReadAt.
  class FailingInput : public InputFile {
   public:
    std::size_t Read(char*, std::size_t) override { return 0; }
    std::size_t ReadAt(std::uint64_t, char*, std::size_t) override {
      throw Failure(std::strerror(EIO), "t.txt");
    }
  } failing;
  FileContent broken("new\r\n");
  broken.AddFrom(failing, 0, 10);
  EXPECT_THROW(fs.ReplaceFile(s / "t.txt", std::move(broken), FileRole::Statistics), Failure);
  EXPECT_EQ(s.Read("t.txt"), "new\r\nkept part|tail|");
  EXPECT_EQ(s.Entries(""), std::set<std::string>{"t.txt"});
}

// Ends the test program should a device or pipe hold it: a guard, not a timing.
class HangGuard {
 public:
  HangGuard() { ::alarm(30); }
  ~HangGuard() { ::alarm(0); }
};

TEST(PosixFileSystemTest, InputsThatAreNoRegularFileAreRefusedWithoutWaiting) {
  HangGuard guard;
  Scratch s;
  ASSERT_EQ(::mkfifo((s / "door.sys").c_str(), 0644), 0);  // no writer: open() would wait
  fsys::create_symlink("/dev/zero", s / "zero.sys");       // would never end
  fsys::create_symlink("/dev/null", s / "null.sys");
  PosixFileSystem fs;
  // /dev/null would give an end of file at once and hang nobody; it is refused all the same, so
  // the rule goes by the kind of file.
  for (const char* name : {"DOOR.SYS", "zero.sys", "null.sys"}) {
    OpenResult opened = fs.OpenForReading(s / name);
    EXPECT_EQ(opened.status, OpenStatus::Error) << name;
    EXPECT_EQ(opened.reason, kNotARegularFile) << name;
  }
}

TEST(PosixFileSystemTest, APipeThatTakesNothingFailsInsteadOfWaiting) {
  HangGuard guard;
  Scratch s;
  ASSERT_EQ(::mkfifo((s / "pipe.bbs").c_str(), 0644), 0);
  PosixFileSystem fs;
  try {
    fs.ReplaceFile(s / "pipe.bbs", "hello\r\n", FileRole::Bulletin);
    ADD_FAILURE() << "no reader, no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.reason(), kNoReaderOnPipe);
  }
  // A reader that reads nothing: the pipe is full before the bulletin comes.
  int holder = ::open((s / "pipe.bbs").c_str(), O_RDWR | O_NONBLOCK);
  // Linux opens a FIFO for reading and writing without waiting for a partner, and this one
  // descriptor then counts as the reader. O_NONBLOCK lets the filling loops below end with an
  // error instead of waiting.
  ASSERT_GE(holder, 0);
  const std::string block(4096, 'x');
  while (::write(holder, block.data(), block.size()) > 0) {
  }
  // A block of 4096 is refused while less than that is free, so single bytes fill the rest;
  // otherwise the 7 bytes of the bulletin might still fit.
  while (::write(holder, "x", 1) > 0) {
  }
  try {
    fs.ReplaceFile(s / "pipe.bbs", "hello\r\n", FileRole::Bulletin);
    ADD_FAILURE() << "a full pipe, no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.reason(), std::strerror(EAGAIN));
  }
  ::close(holder);
  EXPECT_EQ(s.Entries(""), std::set<std::string>{"pipe.bbs"});
}

TEST(PosixFileSystemTest, PipeIsWrittenToNotRenamedOver) {
  Scratch s;
  ASSERT_EQ(::mkfifo((s / "pipe.bbs").c_str(), 0644), 0);
  // Must be open before the write, which fails with kNoReaderOnPipe otherwise. O_NONBLOCK lets the
  // open return although there is no writer yet.
  int reader = ::open((s / "pipe.bbs").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PosixFileSystem fs;
  fs.ReplaceFile(s / "PIPE.BBS", "hello\r\n", FileRole::Bulletin);
  // Zeroed and larger than the 7 bytes expected, so the text is terminated for the string
  // comparison.
  char buf[16] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "hello\r\n");
  ::close(reader);
  // A rename over the pipe would have left a regular file under this name.
  EXPECT_TRUE(S_ISFIFO(StatOf(s / "pipe.bbs").st_mode));
  EXPECT_EQ(s.Entries(""), std::set<std::string>{"pipe.bbs"});
}

// Reading tries the exact name and the name in capitals before any folder
// scan; whichever way it gets there, it opens the file the scan would choose.
TEST(PosixFileSystemTest, ReadingOpensTheSameCaseVariantAsTheFolderScan) {
  struct Case {
    std::vector<std::string> present;  // in folder "node"
    std::string asked;
    std::string opened;  // its content is its name; "" when none is found
  } cases[] = {
      {{"door.sys", "DOOR.SYS"}, "node\\door.sys", "door.sys"},
      {{"DOOR.SYS", "Door.Sys", "door.SYS"}, "node\\door.sys", "DOOR.SYS"},
      {{"Door.Sys", "dOOR.sys"}, "node\\door.sys", "Door.Sys"},
      {{"DOOR.SYS"}, "NODE\\door.sys", "DOOR.SYS"},  // the folder's case resolved too
      {{"door.sys.bak"}, "node\\door.sys", ""},
  };
  // In the second row no name matches exactly, so the one in capitals wins. The third has neither,
  // and Door.Sys is expected, which comes before dOOR.sys in byte order. The last shows that a
  // longer name with the same beginning is no match.
  for (const Case& c : cases) {
    Scratch s;
    s.Dir("node");
    for (const std::string& name : c.present) s.File("node/" + name, name);
    // The file system object is gone after this statement, so the opened file must be readable
    // without it.
    OpenResult r = PosixFileSystem().OpenForReading(s / c.asked);
    std::string content;
    if (r.status == OpenStatus::Ok) {
      char buf[64];
      content.assign(buf, r.file->Read(buf, sizeof buf));
    }
    EXPECT_EQ(content, c.opened) << c.asked << " among " << c.present.front();
    EXPECT_EQ(r.status, c.opened.empty() ? OpenStatus::NotFound : OpenStatus::Ok) << r.reason;
  }
}

}  // namespace
}  // namespace kst3x
