// The same expectations of the real and the fake file system, so that tests
// run on the fake describe the real thing.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "base/failure.h"
#include "platform/dry_run_file_system.h"
#include "platform/text_file.h"
#include "support/fake_platform.h"
#include "support/faulty_host.h"
#include "text/dos_text.h"
#ifdef _WIN32
#include "platform/win_world.h"
#else
#include "platform/posix_platform.h"
#include "support/scratch_dir.h"
#endif

namespace kst3x {
namespace {

#ifndef _WIN32
// Puts the real file system on a scratch directory. The typed tests reach it as `world`, so its
// members must keep the names and signatures of FakeWorld's. The set-up calls go straight to the
// operating system, not through the FileSystem under test: a path given to them must use slashes
// and the stored case, or on a case-sensitive disk they would make a second file.
class PosixWorld {
 public:
  // `root_` is filled from `scratch_`, and members are initialized in the order they are declared,
  // so `scratch_` must stay declared first.
  PosixWorld() : scratch_("contract"), root_(scratch_.path()) {}
  FileSystem& fs() { return fs_; }
  HostSystem& host() { return fs_.host(); }
  std::string Root() const { return root_; }
  void AddDirectory(const std::string& path) { std::filesystem::create_directories(path); }
  void AddFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  void SetModified(const std::string& path, std::int64_t seconds) {
    // utimensat takes the access time first and the modification time second; both get the same
    // whole second, with no nanoseconds.
    timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    // A failed ASSERT leaves this function only. The test that called it runs on, already marked
    // as failed.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << std::strerror(errno);
  }
  /// Takes write permission away (or gives it back) from a file or folder.
  void SetReadOnly(const std::string& path, bool readOnly) {
    // The kind must be known first, as a folder needs its execute bits to be searched: 0555 still
    // lets the files in it be found and opened, but none be added, renamed or removed.
    bool folder = std::filesystem::is_directory(path);
    ::chmod(path.c_str(), readOnly ? (folder ? 0555 : 0444) : (folder ? 0755 : 0644));
  }
  /// The names in directory `path`, spelled as stored.
  std::set<std::string> Entries(const std::string& path) const {
    std::set<std::string> names;
    // The iterator goes one level deep and leaves out "." and "..", so a test can compare the
    // whole set, and a temporary left behind shows up as an extra name.
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  ScratchDir scratch_;
  std::string root_;
  PosixFileSystem fs_;
};
#endif

// The in-memory counterpart of the real world. Set-up writes directly into the fake's tables, and
// each direct access to `modified` or `readOnly` goes through `Key`, so that it lands under the
// same key as the path it is meant for.
class FakeWorld {
 public:
  FileSystem& fs() { return fs_; }
  HostSystem& host() { return fs_.map(); }
  std::string Root() const { return "/board"; }
  void AddDirectory(const std::string& path) { fs_.AddDirectory(path); }
  void AddFile(const std::string& path, const std::string& content) { fs_.AddFile(path, content); }
  void SetModified(const std::string& path, std::int64_t seconds) {
    fs_.modified[fs_.Key(path)] = seconds;
  }
  void SetReadOnly(const std::string& path, bool readOnly) {
    if (readOnly) {
      fs_.readOnly.insert(fs_.Key(path));
    } else {
      // Erasing a key that is not in the set does nothing, so write permission may be given back
      // to a path that was never made read-only.
      fs_.readOnly.erase(fs_.Key(path));
    }
  }
  std::set<std::string> Entries(const std::string& path) const {
    // The tables are flat, so a listing is made by comparing each key's parent with this one.
    std::string dir = fs_.Key(path);
    std::set<std::string> names;
    auto add = [&](const std::string& key) {
      // The parent is what stands before the last slash: "/board/data/log.txt" has parent
      // "/board/data" and adds "log.txt". In "/board" the slash is at 0, and an empty prefix would
      // match no folder, so one character is kept and the parent is "/". The root itself has no
      // parent and is passed over.
      std::size_t slash = key.rfind('/');
      if (key != "/" && key.substr(0, slash == 0 ? 1 : slash) == dir)
        names.insert(key.substr(slash + 1));
    };
    // Files and folders are kept in separate tables, but a real listing shows both, so both are
    // gone through.
    for (const auto& [key, content] : fs_.files) add(key);
    for (const std::string& key : fs_.directories) add(key);
    return names;
  }

 private:
  FakeFileSystem fs_;
};

// Googletest builds a new fixture for each test, and with it a new `world`, so no test sees
// another's files. The base class depends on the template parameter, which is why the tests must
// write `this->world` and `this->ReadAll`.
template <typename World>
class FileSystemContractTest : public testing::Test {
 protected:
  std::string ReadAll(const std::string& path) { return ReadAll(world.fs(), path); }
  // Takes the file system as an argument so that a wrapper or a dry run can be read in place of
  // the world's own. Each line is followed by "|": "one\r\ntwo\r\n" comes back as "one|two|", and
  // a file with no lines as "". A file that cannot be opened ends in a Failure, which the fault
  // tests below catch.
  static std::string ReadAll(FileSystem& fs, const std::string& path) {
    std::unique_ptr<DosTextReader> reader = OpenTextOrFail(fs, path);
    std::string out;
    TextLine line;
    while (reader->ReadLine(line)) out += line.kept + "|";
    return out;
  }
  World world;
};

// Windows matches names ignoring case itself, so names that differ only in
// case cannot stand side by side, and drive letters are its own.
template <typename World>
constexpr bool kWindowsWorld = false;
#ifdef _WIN32
template <>
constexpr bool kWindowsWorld<WinWorld> = true;
using Worlds = testing::Types<WinWorld, FakeWorld>;
#else
using Worlds = testing::Types<PosixWorld, FakeWorld>;
#endif
// Each test below is compiled and run once for each type in the list, so an expectation that holds
// for only one world fails under the other's name.
TYPED_TEST_SUITE(FileSystemContractTest, Worlds);

TYPED_TEST(FileSystemContractTest, MissingFileAndMissingDirectoryAreNotFound) {
  std::string root = this->world.Root();
  // The status is the same in both halves; the reason tells them apart. Here the folder exists and
  // only the file is missing, while "/nodir" below is itself missing, which makes it a path not
  // found.
  OpenResult file = this->world.fs().OpenForReading(root + "/absent.txt");
  EXPECT_EQ(file.status, OpenStatus::NotFound);
  EXPECT_EQ(file.reason, kFileNotFound);
  OpenResult dir = this->world.fs().OpenForReading(root + "/nodir/absent.txt");
  EXPECT_EQ(dir.status, OpenStatus::NotFound);
  EXPECT_EQ(dir.reason, kPathNotFound);
}

TYPED_TEST(FileSystemContractTest, DirectoryOpenedAsAFileIsAnErrorNotMissing) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/sub");
  OpenResult result = this->world.fs().OpenForReading(root + "/sub");
  EXPECT_EQ(result.status, OpenStatus::Error);
  // Only some reason is asked for here, not a particular text.
  EXPECT_FALSE(result.reason.empty());
}

TYPED_TEST(FileSystemContractTest, BackslashesSeparateDirectories) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/data");
  this->world.AddFile(root + "/data/a.txt", "one\r\ntwo\r\n");
  // To POSIX a backslash is an ordinary character in a name, so this read succeeds only if the
  // file system turns it into a separator before it looks.
  EXPECT_EQ(this->ReadAll(root + "\\data\\a.txt"), "one|two|");
}

TYPED_TEST(FileSystemContractTest, ReplaceCreatesAndReplacesWhole) {
  for (FileRole role : {FileRole::Statistics, FileRole::Bulletin}) {
    // Each role has a file of its own, so the second round also begins with a file that does not
    // exist.
    std::string path = this->world.Root() + (role == FileRole::Bulletin ? "/b.txt" : "/r.txt");
    this->world.fs().ReplaceFile(path, "old\r\nold\r\n", role);
    // (A bulletin is never written over a file the run has read.)
    if (role == FileRole::Statistics) {
      EXPECT_EQ(this->ReadAll(path), "old|old|");
    }
    // The new content is shorter than the old on purpose. Bytes written over the start without
    // cutting the rest would read back as "new|old|".
    this->world.fs().ReplaceFile(path, "new\r\n", role);
    EXPECT_EQ(this->ReadAll(path), "new|");
  }
}

TYPED_TEST(FileSystemContractTest, ReplaceInAMissingDirectoryFailsNamingThePath) {
  std::string path = this->world.Root() + "/nodir/r.txt";
  try {
    this->world.fs().ReplaceFile(path, "x", FileRole::Statistics);
    // Reached only when nothing was thrown. The failure must carry the path exactly as it was
    // passed in.
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.path(), path);
    EXPECT_EQ(f.reason(), kPathNotFound);
  }
}

// Flushed or not, an append creates a missing file and puts its bytes after
// the old ones, found by any spelling of the name; a folder that takes no new
// file and a read-only file refuse it, naming the path, and keep what was there.
TYPED_TEST(FileSystemContractTest, AppendCreatesAndAddsAtTheEnd) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/data");
  FileSystem& fs = this->world.fs();
  fs.AppendToFile(root + "/data/log.txt", "one\r\n", Durable::Yes);
  // This spelling differs in separators and case from the stored one. If it were not matched, a
  // case-sensitive disk would get a second file, and the listing below would show two names.
  fs.AppendToFile(root + "\\DATA\\LOG.TXT", "two\r\n", Durable::No);
  EXPECT_EQ(this->ReadAll(root + "/data/log.txt"), "one|two|");
  // An append of nothing to a file that exists must succeed and leave it in place.
  fs.AppendToFile(root + "/data/log.txt", "", Durable::Yes);
  EXPECT_EQ(this->world.Entries(root + "/data"), std::set<std::string>{"log.txt"});
  // Windows takes no folder's attribute as a refusal to create in it.
  if (kWindowsWorld<TypeParam>) return;
#ifndef _WIN32
  // The superuser writes through modes.
  if (std::is_same_v<TypeParam, PosixWorld> && ::geteuid() == 0) return;
#endif
  this->world.SetReadOnly(root + "/data/log.txt", true);
  this->world.SetReadOnly(root + "/data", true);
  // The two names are refused for different reasons: "log.txt" because the file itself is
  // read-only, "new.txt" because the folder takes no new entry.
  for (const char* name : {"/data/log.txt", "/data/new.txt"}) {
    try {
      fs.AppendToFile(root + name, "three\r\n", Durable::Yes);
      ADD_FAILURE() << name;
    } catch (const Failure& f) {
      EXPECT_EQ(f.path(), root + name);
    }
  }
  // The folder gets its write permission back because entries can't be removed from it without
  // that. The file may stay read-only: POSIX asks the folder, not the file, when a name is
  // removed.
  this->world.SetReadOnly(root + "/data", false);
  EXPECT_EQ(this->ReadAll(root + "/data/log.txt"), "one|two|");
  EXPECT_EQ(this->world.Entries(root + "/data"), std::set<std::string>{"log.txt"});
}

TYPED_TEST(FileSystemContractTest, CreateIfAbsentNeverTouchesAnExistingFile) {
  std::string path = this->world.Root() + "/c.txt";
  // The result tells the two outcomes apart: true when the file was made by this call, false when
  // one was already there. Finding one is no failure and throws nothing.
  EXPECT_TRUE(this->world.fs().CreateIfAbsent(path, "first\r\n"));
  EXPECT_FALSE(this->world.fs().CreateIfAbsent(path, "second\r\n"));
  EXPECT_EQ(this->ReadAll(path), "first|");
}

TYPED_TEST(FileSystemContractTest, ComponentsMatchIgnoringCase) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/data");
  this->world.AddFile(root + "/data/kstcalls.txt", "calls\r\n");
  this->world.AddFile(root + "/Door.Sys", "drop\r\n");
  struct Case {
    const char* path;
    const char* lines;
  } cases[] = {
      {"\\DATA\\KSTCALLS.TXT", "calls|"},
      {"/Data//KstCalls.Txt", "calls|"},
      {"\\data\\\\kstcalls.txt", "calls|"},
      {"/DOOR.SYS", "drop|"},
      {"\\door.sys", "drop|"},
  };
  // Besides case, the table covers doubled separators of both kinds, which must count as one.
  for (const Case& c : cases) EXPECT_EQ(this->ReadAll(root + c.path), c.lines) << c.path;
}

TYPED_TEST(FileSystemContractTest, ExactNameFirstElseTheSmallestInByteOrder) {
  if (kWindowsWorld<TypeParam>) GTEST_SKIP() << "one name per folder whatever its case";
  std::string root = this->world.Root();
  // Three names that differ only in case lie side by side. The first three lookups each have an
  // exact match that must win over the others; the last has none and falls to byte order, where
  // capitals come before small letters.
  this->world.AddFile(root + "/door.sys", "lower\r\n");
  this->world.AddFile(root + "/DOOR.SYS", "upper\r\n");
  this->world.AddFile(root + "/Door.Sys", "mixed\r\n");
  struct Case {
    const char* name;
    const char* lines;
  } cases[] = {
      {"/door.sys", "lower|"},
      {"/Door.Sys", "mixed|"},
      {"/DOOR.SYS", "upper|"},
      {"/dOOR.sYS", "upper|"},  // "DOOR.SYS" < "Door.Sys" < "door.sys"
  };
  for (const Case& c : cases) EXPECT_EQ(this->ReadAll(root + c.name), c.lines) << c.name;
}

TYPED_TEST(FileSystemContractTest, PathThroughARegularFileIsNotFound) {
  std::string root = this->world.Root();
  this->world.AddFile(root + "/plain.txt", "x\r\n");
  // The path is broken at "plain.txt", which exists but is no folder. That counts as a missing
  // path, not as a missing file and not as an error.
  OpenResult result = this->world.fs().OpenForReading(root + "\\plain.txt\\inner.txt");
  EXPECT_EQ(result.status, OpenStatus::NotFound);
  EXPECT_EQ(result.reason, kPathNotFound);
}

TYPED_TEST(FileSystemContractTest, DriveLetterPathsFailNamingThePath) {
  if (kWindowsWorld<TypeParam>) GTEST_SKIP() << "drive letters are Windows paths";
  // The three forms are a full path, a name directly after the colon, and a forward slash. None
  // needs a file on disk, as the drive letter alone decides the answer.
  for (std::string path : {"C:\\BBS\\DATA\\kstcalls.txt", "d:bull.bbs", "Z:/x.txt"}) {
    OpenResult opened = this->world.fs().OpenForReading(path);
    EXPECT_EQ(opened.status, OpenStatus::Error) << path;
    EXPECT_EQ(opened.reason, kDriveLetterReason) << path;
    FileFacts facts = this->world.fs().Facts(path);
    EXPECT_EQ(facts.status, OpenStatus::Error) << path;
    EXPECT_EQ(facts.reason, kDriveLetterReason) << path;
    // A throw leaves the `try` block, so each pass makes only one of the two calls. A call that
    // returns normally runs on into ADD_FAILURE.
    for (int step = 0; step < 2; ++step) {
      try {
        if (step == 0) this->world.fs().ReplaceFile(path, "x", FileRole::Bulletin);
        if (step == 1) this->world.fs().CreateIfAbsent(path, "x");
        ADD_FAILURE() << path << " step " << step;
      } catch (const Failure& f) {
        EXPECT_EQ(f.reason(), kDriveLetterReason);
        EXPECT_EQ(f.path(), path);
      }
    }
  }
}

TYPED_TEST(FileSystemContractTest, ReplacedFileKeepsItsNameNewFileGetsTheProgramsSpelling) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/Bull");
  this->world.AddFile(root + "/Bull/Top10.bbs", "old\r\n");
  // All components are matched first, so this replaces "Top10.bbs" and its stored spelling stays.
  // In the next call only the folder matches: the new file takes "Last10.BBS" from the path, and
  // still goes into "Bull", with no "bull" made beside it.
  this->world.fs().ReplaceFile(root + "\\BULL\\TOP10.BBS", "new\r\n", FileRole::Bulletin);
  this->world.fs().ReplaceFile(root + "\\bull\\Last10.BBS", "last\r\n", FileRole::Statistics);
  EXPECT_EQ(this->world.Entries(root), std::set<std::string>{"Bull"});
  EXPECT_EQ(this->world.Entries(root + "/Bull"),
            (std::set<std::string>{"Last10.BBS", "Top10.bbs"}));
  EXPECT_EQ(this->ReadAll(root + "/Bull/Top10.bbs"), "new|");
  EXPECT_EQ(this->ReadAll(root + "/Bull/Last10.BBS"), "last|");
}

TYPED_TEST(FileSystemContractTest, SeedingFindsAFileInAnotherCaseAndLeavesNoTemporary) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/DATA");
  this->world.AddFile(root + "/DATA/KSTCALLS.TXT", "real\r\n");
  // A file in another case counts as present, so nothing is seeded and "real" survives. An exact
  // lookup alone would have put an empty-handed seed beside the caller's data on a case-sensitive
  // disk.
  EXPECT_FALSE(this->world.fs().CreateIfAbsent(root + "\\data\\kstcalls.txt", "seed\r\n"));
  EXPECT_TRUE(this->world.fs().CreateIfAbsent(root + "\\data\\kstmsgs.txt", "seed\r\n"));
  EXPECT_EQ(this->world.Entries(root + "/DATA"),
            (std::set<std::string>{"KSTCALLS.TXT", "kstmsgs.txt"}));
  EXPECT_EQ(this->ReadAll(root + "/DATA/KSTCALLS.TXT"), "real|");
  EXPECT_EQ(this->ReadAll(root + "/DATA/kstmsgs.txt"), "seed|");
}

TYPED_TEST(FileSystemContractTest, DirectoryInTheWayOfAWrite) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/sub");
  // For seeding, a folder of that name, in whatever case, means the name is taken: the answer is
  // false. A replacement can't put a file there and must throw. The listing afterwards shows that
  // neither left a temporary.
  EXPECT_FALSE(this->world.fs().CreateIfAbsent(root + "/SUB", "seed\r\n"));
  EXPECT_THROW(this->world.fs().ReplaceFile(root + "/sub", "x", FileRole::Bulletin), Failure);
  EXPECT_EQ(this->world.Entries(root), std::set<std::string>{"sub"});
}

TYPED_TEST(FileSystemContractTest, DotDotLeadsThroughAnExistingFolderOnly) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/Data");
  this->world.AddDirectory(root + "/Bull");
  this->world.AddFile(root + "/Bull/top10.bbs", "top\r\n");
  // Followed step by step: "DATA" matches "Data", ".." goes back to the root, "BULL" matches
  // "Bull", and the file is found there.
  EXPECT_EQ(this->ReadAll(root + "\\DATA\\..\\BULL\\TOP10.BBS"), "top|");
  this->world.fs().ReplaceFile(root + "\\data\\..\\bull\\LAST10.BBS", "last\r\n",
                               FileRole::Bulletin);
  EXPECT_EQ(this->world.Entries(root + "/Bull"),
            (std::set<std::string>{"LAST10.BBS", "top10.bbs"}));
  // As on DOS and POSIX, a missing folder cannot be left again with "..";
  // Windows takes ".." away with the name before it before looking.
  if (kWindowsWorld<TypeParam>) return;
  // Taking "NODE\.." out of the text would lead to a file that exists. NotFound here shows that
  // each component is looked up before the next one is followed.
  OpenResult through = this->world.fs().OpenForReading(root + "\\NODE\\..\\BULL\\TOP10.BBS");
  EXPECT_EQ(through.status, OpenStatus::NotFound);
  EXPECT_EQ(through.reason, kPathNotFound);
}

TYPED_TEST(FileSystemContractTest, FactsGiveTheModificationTimeAndOneNameForEverySpelling) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/node1");
  this->world.AddFile(root + "/node1/DOOR.SYS", "drop\r\n");
  this->world.SetModified(root + "/node1/DOOR.SYS", 1700000000);
  FileFacts facts = this->world.fs().Facts(root + "\\NODE1\\door.sys");
  ASSERT_EQ(facts.status, OpenStatus::Ok) << facts.reason;
  EXPECT_EQ(facts.modified, 1700000000);
  // `where` ends in the stored spelling, not the one asked for, so it can serve to tell whether
  // two paths mean one file. The checks below hold it to both sides: equal through another case
  // and a "./", different for a neighbouring file.
  EXPECT_TRUE(facts.where.ends_with("DOOR.SYS")) << facts.where;
  EXPECT_EQ(this->world.fs().Facts(root + "/NODE1/./door.sys").where, facts.where);
  this->world.AddFile(root + "/node1/other.sys", "drop\r\n");
  EXPECT_NE(this->world.fs().Facts(root + "/node1/other.sys").where, facts.where);

  FileFacts file = this->world.fs().Facts(root + "/node1/absent.sys");
  EXPECT_EQ(file.status, OpenStatus::NotFound);
  EXPECT_EQ(file.reason, kFileNotFound);
  FileFacts dir = this->world.fs().Facts(root + "/node2/door.sys");
  EXPECT_EQ(dir.status, OpenStatus::NotFound);
  EXPECT_EQ(dir.reason, kPathNotFound);
}

// The wrapper sees every primitive under the policy: each look at a path,
// each listing, the open and each read is one counted operation.
TYPED_TEST(FileSystemContractTest, WrapperCountsAndFailsEveryKindOfOperation) {
  // `if constexpr`, not a plain `if`: the branch not taken is discarded for that world, so the
  // code that needs `host()` is not instantiated there.
  if constexpr (kWindowsWorld<TypeParam>) {
    GTEST_SKIP() << "Windows resolves names itself: nothing to count";
  } else {
    std::string root = this->world.Root();
    this->world.AddDirectory(root + "/data");
    this->world.AddFile(root + "/data/KSTCALLS.TXT", "calls\r\n");
    // Both the folder and the file are spelled in another case than stored, so an exact look is
    // not enough and the folders have to be listed. That brings List into the set of kinds
    // expected below.
    std::string path = root + "\\DATA\\kstcalls.txt";
    std::vector<FaultyHost::Call> calls;
    {
      FaultyHost faulty(this->world.host());
      HostFileSystem fs(faulty);
      EXPECT_EQ(this->ReadAll(fs, path), "calls|");
      // The clean run's record is the plan for the sweep: its length says how many operations
      // there are to fail, and entry n - 1 says what kind the nth is. It is copied out before the
      // wrapper goes.
      calls = faulty.calls;
    }
    std::set<FsOp> kinds;
    for (const FaultyHost::Call& call : calls) kinds.insert(call.op);
    EXPECT_EQ(kinds, (std::set<FsOp>{FsOp::Open, FsOp::Examine, FsOp::List, FsOp::Read}));
    for (std::size_t n = 1; n <= calls.size(); ++n) {
      SCOPED_TRACE(testing::Message() << FsOpName(calls[n - 1].op) << " " << n);
      // A new wrapper for each round starts its count afresh, so operation n is the same one as in
      // the clean run.
      FaultyHost faulty(this->world.host());
      HostFileSystem fs(faulty);
      faulty.FailAt(static_cast<int>(n), EIO);
      try {
        std::string lines = this->ReadAll(fs, path);
        ADD_FAILURE() << "read " << lines;
      } catch (const Failure& f) {
        EXPECT_EQ(f.path(), path);
        // A folder that cannot be listed fails with the listing's error, never
        // "not found": the file may be there in another case.
        EXPECT_EQ(f.reason(), std::strerror(EIO));
      }
    }
    {
      FaultyHost faulty(this->world.host());
      HostFileSystem fs(faulty);
      // Unlike the single faults above, one wrapper serves both calls here, and both must throw.
      faulty.FailAt(1, EIO, true);
      EXPECT_THROW(fs.CreateIfAbsent(root + "/new.txt", "x"), Failure);
      EXPECT_THROW(fs.ReplaceFile(path, "x", FileRole::Statistics), Failure);
    }
    EXPECT_EQ(this->ReadAll(path), "calls|");  // the inner file system is left as it was
    EXPECT_EQ(this->world.Entries(root), std::set<std::string>{"data"});
  }
}

// Each primitive of the one replacement and seeding policy failing in turn,
// on the real primitives and on the map: a replacement, a seeding, a bulletin
// in a folder that takes no new file, a leftover temporary under the lock.
// The failure names the program path with the fault's reason, and the file
// holds its old or its new content with nothing left beside it.
TYPED_TEST(FileSystemContractTest, WrapperFailsEveryStepOfTheSharedReplacement) {
  if constexpr (kWindowsWorld<TypeParam>) {
    GTEST_SKIP() << "the Windows primitives are swept by the Windows build's own tests";
  } else {
    std::string root = this->world.Root();
    const std::string old = "old\r\n";
    const std::string fresh = "new\r\n";
    // `existed` also settles what may be found after a failure: a file that was there must still
    // be there, while a seeded one may be missing.
    struct Scenario {
      const char* name;
      const char* file;
      bool existed;
      bool leftover;  // a killed run's temporary beside the file, the lock held
      bool readOnlyFolder;
      bool seed;  // CreateIfAbsent instead of a replacement
      FileRole role;
    } scenarios[] = {
        {"replacement", "kstcalls.txt", true, false, false, false, FileRole::Statistics},
        {"seeding", "kstmsgs.txt", false, false, false, true, FileRole::Statistics},
        {"in place", "TOP10.BBS", true, false, true, false, FileRole::Bulletin},
        {"leftover", "kstuls.txt", true, true, false, false, FileRole::Statistics},
    };
    std::set<FsOp> failed;
    int boards = 0;
    for (const Scenario& c : scenarios) {
      SCOPED_TRACE(c.name);
      const std::string name = c.file;
      std::string folder;
      std::string path;
      // A folder of its own for each run, laid out as the scenario says.
      auto lay = [&] {
        // The number goes up before it is used, giving folders "1", "2" and so on, so that no run
        // meets the remains of another. `folder` and `path` are shared with `run`, which works on
        // whatever was laid out last.
        folder = root + "/" + std::to_string(++boards);
        path = folder + "/" + name;
        this->world.AddDirectory(folder);
        if (c.existed) this->world.AddFile(path, old);
        if (c.leftover) this->world.AddFile(path + kTemporarySuffix, "leftover");
        // This comes last, since no file could be put into the folder once it is read-only.
        if (c.readOnlyFolder) this->world.SetReadOnly(folder, true);
      };
      // One run through the wrapper with primitive `n` failing (0: none).
      auto run = [&](int n, std::vector<FaultyHost::Call>& calls) -> std::string {
        FaultyHost faulty(this->world.host());
        if (n > 0) faulty.FailAt(n, EIO);
        HostFileSystem fs(faulty);
        // The lock is reported as held only in the scenario with a leftover temporary.
        fs.HoldsNodeLock(c.leftover);
        std::string reason;
        try {
          if (c.seed) {
            fs.CreateIfAbsent(path, fresh);
          } else {
            fs.ReplaceFile(path, fresh, c.role);
          }
        } catch (const Failure& f) {
          EXPECT_EQ(f.path(), path);
          reason = f.reason();
        }
        // Done whether the run failed or not, so that the folder can be cleared later. It changes
        // nothing where the folder was writable all along.
        this->world.SetReadOnly(folder, false);
        calls = faulty.calls;
        return reason;
      };
      lay();
      // The names allowed after a run: what was laid out, including a leftover temporary, plus the
      // file itself, which a seeding adds.
      std::set<std::string> before = this->world.Entries(folder);
      before.insert(name);
      std::vector<FaultyHost::Call> clean;
      // An empty reason means that nothing was thrown. The sweep takes its steps from this run, so
      // the test stops here if it fails.
      ASSERT_EQ(run(0, clean), "");
      EXPECT_EQ(this->ReadAll(path), "new|");
      for (std::size_t n = 1; n <= clean.size(); ++n) {
        FsOp op = clean[n - 1].op;
        SCOPED_TRACE(testing::Message() << FsOpName(op) << " " << n);
        // The folder is laid out again before each fault, so that the run takes the same steps as
        // the clean one up to operation n.
        lay();
        std::vector<FaultyHost::Call> calls;
        std::string reason = run(static_cast<int>(n), calls);
        failed.insert(op);
        if (op == FsOp::Remove) {
          EXPECT_EQ(reason, "");  // the leftover is passed by under a name of this run's own
        } else if (op == FsOp::MayWrite) {
          EXPECT_EQ(reason, std::strerror(EACCES));  // the folder's refusal stands
        } else {
          EXPECT_EQ(reason, std::strerror(EIO));
        }
        // The result is examined through the world itself, not the faulty wrapper, so that these
        // reads can't fail from the fault.
        std::set<std::string> entries = this->world.Entries(folder);
        if (entries.count(name)) {
          std::string content = this->ReadAll(path);
          // A bulletin rewritten in place is, by its rule, cut short by a failed write.
          bool torn = c.readOnlyFolder && content.empty();
          EXPECT_TRUE(content == "old|" || content == "new|" || torn) << content;
        } else {
          // Only a file that was not there to begin with may be missing now.
          EXPECT_FALSE(c.existed);
        }
        // The test is for a subset, not for equality: the leftover may be gone or still there, but
        // no new name may appear.
        for (const std::string& entry : entries) EXPECT_TRUE(before.count(entry)) << entry;
      }
    }
    // Guards the sweep itself. If a change made the scenarios stop using one of these primitives,
    // its failure would no longer be tried, and without this check the test would still pass.
    for (FsOp op : {FsOp::Target, FsOp::Create, FsOp::Keep, FsOp::Write, FsOp::Flush, FsOp::Close,
                    FsOp::Rename, FsOp::Link, FsOp::Remove}) {
      EXPECT_TRUE(failed.count(op)) << FsOpName(op);
    }
  }
}

// A dry run's forecast of each write is what the write then does: success,
// or a failure with the same reason. (As the superuser on the real system,
// permissions refuse nothing, and both sides say so.)
TYPED_TEST(FileSystemContractTest, DryRunForecastsWhatTheWriteThenDoes) {
  std::string root = this->world.Root();
  struct Case {
    const char* what;
    const char* path;  // under the case's own folder
    FileRole role;
    bool create;  // CreateIfAbsent rather than ReplaceFile
    bool fileExists, fileReadOnly, folderReadOnly, directoryThere;
  } cases[] = {
      {"new statistics file", "f.txt", FileRole::Statistics, false, false, false, false, false},
      {"replaced statistics file", "F.TXT", FileRole::Statistics, false, true, false, false, false},
      {"missing folder", "none/f.txt", FileRole::Statistics, false, false, false, false, false},
      {"drive letter", "C:\\f.txt", FileRole::Bulletin, false, false, false, false, false},
      {"statistics in a locked folder", "f.txt", FileRole::Statistics, false, true, false, true,
       false},
      {"bulletin in a locked folder", "f.txt", FileRole::Bulletin, false, true, false, true, false},
      {"locked bulletin in a locked folder", "f.txt", FileRole::Bulletin, false, true, true, true,
       false},
      {"new bulletin in a locked folder", "f.txt", FileRole::Bulletin, false, false, false, true,
       false},
      {"folder in the way", "f.txt", FileRole::Bulletin, false, false, false, false, true},
      {"seeded in a locked folder", "f.txt", FileRole::Statistics, true, false, false, true, false},
      {"seeded beside a file", "f.txt", FileRole::Statistics, true, true, false, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string dir = root + "/case" + std::to_string(++n);
    this->world.AddDirectory(dir);
    // The file on disk is "f.txt" in each case, so the case that asks for "F.TXT" also tests a
    // replacement through another spelling.
    if (c.fileExists) this->world.AddFile(dir + "/f.txt", "old\r\n");
    if (c.directoryThere) this->world.AddDirectory(dir + "/f.txt");
    if (c.fileReadOnly) this->world.SetReadOnly(dir + "/f.txt", true);
    if (c.folderReadOnly) this->world.SetReadOnly(dir, true);
    // A colon in second place marks the drive-letter path, which is used as it stands. The others
    // go under the case's folder, as in "/case3/none/f.txt".
    std::string path = c.path[1] == ':' ? c.path : dir + "/" + c.path;

    // The forecast has to come first, while the disk is still as laid out; after the real write it
    // would judge a different state.
    DryRunFileSystem dry(this->world.fs());
    bool dryCreated = c.create ? dry.CreateIfAbsent(path, "new\r\n") : true;
    if (!c.create) dry.ReplaceFile(path, "new\r\n", c.role);
    // A forecast failure is recorded, not thrown, which is why these calls stand outside a `try`.
    // An empty text means success, or that seeding found a file and had nothing to write.
    std::string forecast = dry.writes().empty() ? "" : dry.writes().back().failure;
    // A write that is forecast to fail is recorded too, so the count is 1 for each replacement and
    // 0 only where seeding found the name taken.
    EXPECT_EQ(dry.writes().size(), dryCreated ? 1u : 0u) << c.what;
    EXPECT_EQ(this->world.Entries(dir), std::set<std::string>(c.fileExists || c.directoryThere
                                                                  ? std::set<std::string>{"f.txt"}
                                                                  : std::set<std::string>{}))
        << c.what << ": the dry run wrote";

    std::string outcome;
    bool created = false;
    try {
      if (c.create) {
        created = this->world.fs().CreateIfAbsent(path, "new\r\n");
      } else {
        this->world.fs().ReplaceFile(path, "new\r\n", c.role);
      }
    } catch (const Failure& f) {
      outcome = f.reason();
    }
    EXPECT_EQ(forecast, outcome) << c.what;
    if (c.create) {
      // The dry run answers true for a seeding it would attempt, even one it expects to fail. In
      // the locked folder `created` stays false but `outcome` holds the reason, so the two sides
      // agree; beside an existing file both are false.
      EXPECT_EQ(dryCreated, created || !outcome.empty()) << c.what;
    }
    if (c.folderReadOnly) this->world.SetReadOnly(dir, false);
    if (c.fileReadOnly) this->world.SetReadOnly(dir + "/f.txt", false);
  }
}

TYPED_TEST(FileSystemContractTest, DryRunReadsItsOwnWritesAndTheDiskBeneath) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/Data");
  this->world.AddFile(root + "/Data/old.txt", "disk\r\n");
  DryRunFileSystem dry(this->world.fs());
  // From here on the dry run has to answer from two places: what it has been told to write, and
  // the disk beneath for everything else.
  EXPECT_TRUE(dry.CreateIfAbsent(root + "/DATA/new.txt", "seed\r\n"));
  EXPECT_EQ(this->ReadAll(dry, root + "/data/NEW.TXT"), "seed|");
  // The file exists only in the dry run's own record, yet it must count as present, and in another
  // case of the folder's name as well.
  EXPECT_FALSE(dry.CreateIfAbsent(root + "/data/new.txt", "again\r\n"));
  dry.ReplaceFile(root + "/data/new.txt", "saved\r\n", FileRole::Statistics);
  EXPECT_EQ(this->ReadAll(dry, root + "/data/new.txt"), "saved|");
  EXPECT_EQ(this->ReadAll(dry, root + "/data/old.txt"), "disk|");
  dry.ReplaceFile(root + "/data/OLD.txt", "replaced\r\n", FileRole::Bulletin);
  EXPECT_EQ(this->ReadAll(dry, root + "/data/old.txt"), "replaced|");
  // Read through the world's own file system, the file still has its old content, and the listing
  // shows that "new.txt" did not reach the disk.
  EXPECT_EQ(this->ReadAll(root + "/Data/old.txt"), "disk|");
  EXPECT_EQ(this->world.Entries(root + "/Data"), std::set<std::string>{"old.txt"});
  // Four writes were asked for, but the second seeding was turned down and leaves no record.
  ASSERT_EQ(dry.writes().size(), 3u);
  EXPECT_TRUE(dry.writes()[0].created);
  // `created` is judged against what the dry run sees at that moment: the second write finds the
  // file seeded by the first, and the third finds one on the disk.
  EXPECT_FALSE(dry.writes()[1].created);
  EXPECT_FALSE(dry.writes()[2].created);
  // The size counts bytes with the line end: eight letters of "replaced" and two for "\r\n".
  EXPECT_EQ(dry.writes()[2].size, 10u);
}

}  // namespace
}  // namespace kst3x
