// The same expectations of the real and the fake file system, so that tests
// run on the fake describe the real thing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/fake_platform.h"
#include "platform/posix_platform.h"
#include "run/failure.h"
#include "text/dos_text.h"

namespace kst3x {
namespace {

class PosixWorld {
 public:
  PosixWorld() {
    char pattern[] = "/tmp/kst3x-contract-XXXXXX";
    root_ = ::mkdtemp(pattern);
  }
  ~PosixWorld() { std::filesystem::remove_all(root_); }
  FileSystem& fs() { return fs_; }
  std::string Root() const { return root_; }
  void AddDirectory(const std::string& path) { std::filesystem::create_directories(path); }
  void AddFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

 private:
  std::string root_;
  PosixFileSystem fs_;
};

class FakeWorld {
 public:
  FileSystem& fs() { return fs_; }
  std::string Root() const { return "/board"; }
  void AddDirectory(const std::string& path) { fs_.AddDirectory(path); }
  void AddFile(const std::string& path, const std::string& content) { fs_.AddFile(path, content); }

 private:
  FakeFileSystem fs_;
};

template <typename World>
class FileSystemContractTest : public testing::Test {
 protected:
  std::string ReadAll(const std::string& path) {
    std::unique_ptr<DosTextReader> reader = OpenTextOrFail(world.fs(), path);
    std::string out;
    TextLine line;
    while (reader->ReadLine(line)) out += line.kept + "|";
    return out;
  }
  World world;
};

using Worlds = testing::Types<PosixWorld, FakeWorld>;
TYPED_TEST_SUITE(FileSystemContractTest, Worlds);

TYPED_TEST(FileSystemContractTest, MissingFileAndMissingDirectoryAreNotFound) {
  std::string root = this->world.Root();
  OpenResult file = this->world.fs().OpenForReading(root + "/absent.txt");
  EXPECT_EQ(file.status, OpenStatus::NotFound);
  EXPECT_EQ(file.reason, kFileNotFound);
  OpenResult dir = this->world.fs().OpenForReading(root + "/nodir/absent.txt");
  EXPECT_EQ(dir.status, OpenStatus::NotFound);
}

TYPED_TEST(FileSystemContractTest, DirectoryOpenedAsAFileIsAnErrorNotMissing) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/sub");
  OpenResult result = this->world.fs().OpenForReading(root + "/sub");
  EXPECT_EQ(result.status, OpenStatus::Error);
  EXPECT_FALSE(result.reason.empty());
}

TYPED_TEST(FileSystemContractTest, BackslashesSeparateDirectories) {
  std::string root = this->world.Root();
  this->world.AddDirectory(root + "/data");
  this->world.AddFile(root + "/data/a.txt", "one\r\ntwo\r\n");
  EXPECT_EQ(this->ReadAll(root + "\\data\\a.txt"), "one|two|");
}

TYPED_TEST(FileSystemContractTest, ReplaceCreatesAndReplacesWhole) {
  std::string path = this->world.Root() + "/r.txt";
  this->world.fs().ReplaceFile(path, "old\r\nold\r\n", FileRole::Statistics);
  EXPECT_EQ(this->ReadAll(path), "old|old|");
  this->world.fs().ReplaceFile(path, "new\r\n", FileRole::Bulletin);
  EXPECT_EQ(this->ReadAll(path), "new|");
}

TYPED_TEST(FileSystemContractTest, ReplaceInAMissingDirectoryFailsNamingThePath) {
  std::string path = this->world.Root() + "/nodir/r.txt";
  try {
    this->world.fs().ReplaceFile(path, "x", FileRole::Statistics);
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.path(), path);
  }
}

TYPED_TEST(FileSystemContractTest, CreateIfAbsentNeverTouchesAnExistingFile) {
  std::string path = this->world.Root() + "/c.txt";
  EXPECT_TRUE(this->world.fs().CreateIfAbsent(path, "first\r\n"));
  EXPECT_FALSE(this->world.fs().CreateIfAbsent(path, "second\r\n"));
  EXPECT_EQ(this->ReadAll(path), "first|");
}

}  // namespace
}  // namespace kst3x
