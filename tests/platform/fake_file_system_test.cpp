// The fault wrapper's injection on the fake, and what the one replacement
// and seeding policy guarantees when one of its steps fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/failure.h"
#include "support/fake_platform.h"

namespace kst3x {
namespace {

const char* kPath = "DATA\\kstcalls.txt";
const char* kOld = "ten real lines\r\n";
const char* kNew = "the new content, long enough to be cut in half\r\n";

const int kErrors[] = {ENOENT, EACCES, ENOSPC, EIO};

// ENOENT while creating a file means that its directory is missing, so that pair is worded as a
// path not found; other pairs keep the system's text.
std::string ExpectedReason(FsOp op, int error) {
  return op == FsOp::Create && error == ENOENT ? kPathNotFound : std::strerror(error);
}

// Looks for the suffix instead of a full name, so a leftover is found wherever it was created.
bool AnyTemporary(const FakeFileSystem& fs) {
  for (const auto& [key, content] : fs.files) {
    if (key.ends_with(kTemporarySuffix)) return true;
  }
  return false;
}

// A new fake file system per case, since operation counts and pending faults live in it and would
// carry over. The directory is made even without the file, so that a missing file is not mistaken
// for a missing path.
struct Board {
  explicit Board(bool withOldFile) {
    fs.AddDirectory("DATA");
    if (withOldFile) fs.AddFile(kPath, kOld);
  }
  FakeFileSystem fs;
};

TEST(FakeFileSystemTest, ReplacementStepsAreCountedPerRole) {
  for (FileRole role : {FileRole::Statistics, FileRole::Bulletin}) {
    Board board(true);
    board.fs.ReplaceFile(kPath, kNew, role);
    EXPECT_EQ(board.fs.OperationCount(FsOp::Create), 1);
    EXPECT_EQ(board.fs.OperationCount(FsOp::Write), 1);
    // Statistics are flushed before the rename and bulletins are not, which is why the tests below
    // skip a flush fault for bulletins.
    EXPECT_EQ(board.fs.OperationCount(FsOp::Flush), role == FileRole::Statistics ? 1 : 0);
    EXPECT_EQ(board.fs.OperationCount(FsOp::Rename), 1);
    EXPECT_EQ(board.fs.Content(kPath), kNew);
    EXPECT_FALSE(AnyTemporary(board.fs));
  }
}

// Every step of a replacement failing with every error: the old file (or no
// file) stays, the temporary goes, and the failure names the program's path.
TEST(FakeFileSystemTest, ReplacementUnderEachInjectedFailureKeepsTheOldFile) {
  for (FileRole role : {FileRole::Statistics, FileRole::Bulletin}) {
    for (bool existed : {true, false}) {
      for (FsOp op : {FsOp::Create, FsOp::Write, FsOp::Flush, FsOp::Rename}) {
        // The step does not happen for a bulletin, so the fault would not fire and the replacement
        // would succeed.
        if (role == FileRole::Bulletin && op == FsOp::Flush) continue;
        for (int error : kErrors) {
          // A directory refusing the temporary has its own rules, tested below.
          if (op == FsOp::Create && error == EACCES) continue;
          SCOPED_TRACE(testing::Message()
                       << "role " << static_cast<int>(role) << " existed " << existed << " op "
                       << static_cast<int>(op) << " error " << error);
          Board board(existed);
          // The fields are the step, which occurrence of it fails, whether later ones fail too,
          // and the error. Here the first occurrence fails, once.
          board.fs.faults.push_back({op, 1, false, error});
          try {
            board.fs.ReplaceFile(kPath, kNew, role);
            ADD_FAILURE() << "no failure";
          } catch (const Failure& f) {
            EXPECT_EQ(f.reason(), ExpectedReason(op, error));
            EXPECT_EQ(f.path(), kPath);
          }
          // Proves that the failure came from the injected fault and that the fault did not fire
          // again during the clean-up.
          EXPECT_EQ(board.fs.faultsFired, 1);
          EXPECT_EQ(board.fs.Exists(kPath), existed);
          // Content gives "" for a missing file, so the check of Exists above is what tells a
          // missing file from an empty one.
          EXPECT_EQ(board.fs.Content(kPath), existed ? kOld : "");
          EXPECT_FALSE(AnyTemporary(board.fs));
        }
      }
    }
  }
}

// With no room for a temporary, a bulletin that exists and can be written is rewritten in place.
// Statistics are refused instead, because an in-place rewrite that stops halfway would lose the
// old lines. A new bulletin needs an entry in the directory, so it fails too.
TEST(FakeFileSystemTest, DirectoryThatTakesNoNewFile) {
  struct Case {
    FileRole role;
    bool fileReadOnly;
    bool existed;
    const char* reason;  // nullptr: succeeds
  } cases[] = {
      {FileRole::Bulletin, false, true, nullptr},  // rewritten in place
      {FileRole::Bulletin, true, true, "Permission denied"},
      {FileRole::Bulletin, false, false, "Permission denied"},
      {FileRole::Statistics, false, true,
       "Permission denied (the directory must be writable to replace the file safely)"},
  };
  for (const Case& c : cases) {
    Board board(c.existed);
    // The set holds keys, not paths as written, so names go through Key before they are inserted.
    board.fs.readOnly.insert(board.fs.Key("DATA"));
    if (c.fileReadOnly) board.fs.readOnly.insert(board.fs.Key(kPath));
    try {
      board.fs.ReplaceFile(kPath, kNew, c.role);
      EXPECT_EQ(c.reason, nullptr);
      EXPECT_EQ(board.fs.Content(kPath), kNew);
    } catch (const Failure& f) {
      ASSERT_NE(c.reason, nullptr);
      EXPECT_EQ(f.reason(), c.reason);
      EXPECT_EQ(f.path(), kPath);
      EXPECT_EQ(board.fs.Content(kPath), c.existed ? kOld : "");
    }
    EXPECT_FALSE(AnyTemporary(board.fs));
  }
}

TEST(FakeFileSystemTest, AFullDiskWritesPartOfTheBytesFirst) {
  Board board(true);
  board.fs.readOnly.insert(board.fs.Key("DATA"));  // forces the in-place rewrite
  board.fs.faults.push_back({FsOp::Write, 1, false, ENOSPC});
  EXPECT_THROW(board.fs.ReplaceFile(kPath, kNew, FileRole::Bulletin), Failure);
  // The in-place rewrite has already given up the old content. What is left must be a true
  // beginning of the new text: not empty, shorter than the whole, and equal to it byte for byte up
  // to the cut.
  std::string left = board.fs.Content(kPath);
  EXPECT_FALSE(left.empty());
  EXPECT_LT(left.size(), std::strlen(kNew));
  EXPECT_EQ(std::string(kNew).substr(0, left.size()), left);
}

TEST(FakeFileSystemTest, FaultsFireOnceOrFromThenOn) {
  for (bool persistent : {false, true}) {
    Board board(true);
    board.fs.faults.push_back({FsOp::Open, 2, persistent, EIO});
    std::vector<OpenStatus> seen;
    for (int n = 0; n < 4; ++n) seen.push_back(board.fs.OpenForReading(kPath).status);
    OpenStatus later = persistent ? OpenStatus::Error : OpenStatus::Ok;
    // Four opens with a fault on the second give Ok, Error, Ok, Ok when it fires once, and Ok,
    // Error, Error, Error when it persists, hence 1 or 3 faults fired. Failed opens are counted as
    // operations too.
    EXPECT_EQ(seen, (std::vector<OpenStatus>{OpenStatus::Ok, OpenStatus::Error, later, later}));
    EXPECT_EQ(board.fs.faultsFired, persistent ? 3 : 1);
    EXPECT_EQ(board.fs.OperationCount(FsOp::Open), 4);
  }
}

TEST(FakeFileSystemTest, SpuriousNotFoundNeverTurnsRealLinesIntoSeed) {
  Board board(true);
  board.fs.faults.push_back({FsOp::Open, 1, true, ENOENT});
  OpenResult first = board.fs.OpenForReading(kPath);
  EXPECT_EQ(first.status, OpenStatus::NotFound);
  EXPECT_EQ(first.reason, kFileNotFound);
  // From here the file is visible again. A caller that believed the false answer would now seed,
  // and CreateIfAbsent must return false and leave the real lines alone.
  board.fs.faults.clear();
  EXPECT_FALSE(board.fs.CreateIfAbsent(kPath, "seed\r\n"));
  EXPECT_EQ(board.fs.OpenForReading(kPath).status, OpenStatus::Ok);
  EXPECT_EQ(board.fs.Content(kPath), kOld);
}

TEST(FakeFileSystemTest, SeedingUnderEachInjectedFailureLeavesNoFile) {
  // An undisturbed run first shows that each step happens exactly once in seeding, so a fault set
  // on the first occurrence below is sure to be reached.
  Board clean(false);
  ASSERT_TRUE(clean.fs.CreateIfAbsent(kPath, kNew));
  for (FsOp op : {FsOp::Create, FsOp::Write, FsOp::Flush, FsOp::Link}) {
    ASSERT_EQ(clean.fs.OperationCount(op), 1);
    for (int error : kErrors) {
      SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << " error " << error);
      // EACCES on creation needs no exception here, unlike in replacement: there is no existing
      // file to rewrite in place, so it is a plain failure.
      Board board(false);
      board.fs.faults.push_back({op, 1, false, error});
      try {
        board.fs.CreateIfAbsent(kPath, kNew);
        ADD_FAILURE() << "no failure";
      } catch (const Failure& f) {
        EXPECT_EQ(f.reason(), ExpectedReason(op, error));
        EXPECT_EQ(f.path(), kPath);
      }
      EXPECT_FALSE(board.fs.Exists(kPath));
      EXPECT_FALSE(AnyTemporary(board.fs));
    }
  }
}

TEST(FakeFileSystemTest, SeedingRacingAFileThatAppearsLeavesThatFile) {
  for (FsOp op : {FsOp::Create, FsOp::Write, FsOp::Flush, FsOp::Link}) {
    Board board(false);
    // The hook runs just before the chosen step and puts the other file in place, so the loop
    // moves the race through the whole sequence. Just before Link is the tightest case: that step
    // must refuse an existing name, where a rename would replace it.
    board.fs.beforeOperation = [&](FsOp now, const std::string&) {
      if (now == op) board.fs.AddFile(kPath, kOld);
    };
    // Losing the race is an ordinary false, not a failure, and the temporary still has to go.
    EXPECT_FALSE(board.fs.CreateIfAbsent(kPath, "seed\r\n"));
    EXPECT_EQ(board.fs.Content(kPath), kOld);
    EXPECT_FALSE(AnyTemporary(board.fs));
  }
}

TEST(FakeFileSystemTest, HelpersResolveCaseLikeTheProgram) {
  FakeFileSystem fs;
  fs.AddFile("NODE1\\DOOR.SYS", "drop");
  // Lookups ignore case and treat both slashes alike, so a file added in capitals with a backslash
  // is found as "Node1/Door.Sys".
  EXPECT_TRUE(fs.Exists("node1\\door.sys"));
  EXPECT_EQ(fs.Content("Node1/Door.Sys"), "drop");
  EXPECT_FALSE(fs.Exists("node1"));  // a directory is not a file
  EXPECT_EQ(fs.Content("node2\\door.sys"), "");
}

}  // namespace
}  // namespace kst3x
