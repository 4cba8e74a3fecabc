#include "input/counted_drop_files.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/board.h"
#include "support/fake_platform.h"
#include "support/host_drop_files.h"

namespace kst3x {
namespace {

// Each call gets a fresh file system and the same name, so two results can differ only through the
// content.
std::string FingerprintOf(const std::string& content) {
  FakeFileSystem fs;
  fs.AddFile("DOOR.SYS", content);
  return DropFileFingerprint(fs, "DOOR.SYS");
}

// A drop file whose line 14 is `password`, with `end` after every line.
std::string WithPassword(const std::string& password, const std::string& end = "\r\n") {
  std::string content;
  for (int n = 1; n <= 52; ++n) content += (n == 14 ? password : "line " + std::to_string(n)) + end;
  return content;
}

TEST(CountedDropFilesTest, TheFingerprintLeavesOutLineFourteenOnly) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::Message() << "line end " << (end[0] == '\r' ? "CR" : "LF") << end[1]);
    std::string base = FingerprintOf(WithPassword("SECRET", end));
    // A record line counts as an entry only with a fingerprint of this form, 16 lower-case hex
    // digits.
    EXPECT_EQ(base.size(), 16u);
    EXPECT_EQ(FingerprintOf(WithPassword("another password", end)), base);
    EXPECT_EQ(FingerprintOf(WithPassword("", end)), base);
    std::string changed = WithPassword("SECRET", end);
    for (const char* line : {"line 13", "line 15", "line 1", "line 52"}) {
      std::string other = changed;
      other.replace(other.find(std::string(line) + end), 4, "LINE");
      EXPECT_NE(FingerprintOf(other), base) << line;
    }
  }
  // A CR LF is one line end: the LF does not start a line of its own.
  std::string crlf = WithPassword("SECRET");
  std::string lf = WithPassword("SECRET", "\n");
  // The two files differ only in their line ends, so those bytes count in the fingerprint.
  EXPECT_NE(FingerprintOf(crlf), FingerprintOf(lf));
}

// MaximusNG's line 14 is the digest's raw bytes: whatever they hold, line
// ends and Ctrl-Z included, none of them reach the fingerprint.
TEST(CountedDropFilesTest, MaximusDigestBytesNeverReachTheFingerprint) {
  auto fingerprint = [](const std::string& content, DropFileForm form) {
    FakeFileSystem fs;
    fs.AddFile("Door.Sys", content);
    return DropFileFingerprint(fs, "Door.Sys", form);
  };
  const DropFileForm maximus = DropFileForm::Maximus;
  std::string base = fingerprint(MaximusDropFile("\x8F\x3C\xE1"), maximus);
  for (const char* digest :
       {"", "\x0A", "\x0D", "\x0D\x0A\x41\x0A", "\x1A\x0A\x1A", "\x8F\x0A\x3C\x0D"}) {
    EXPECT_EQ(fingerprint(MaximusDropFile(digest), maximus), base) << digest;
    // With a Ctrl-Z after the last line the file is compared with an equally ended one, not with
    // base, so only the digest differs between the two.
    EXPECT_EQ(fingerprint(MaximusDropFile(digest) + "\x1A", maximus),
              fingerprint(MaximusDropFile("") + "\x1A", maximus))
        << digest;
  }
  // Every other line still counts, and the file read as the 52-line form
  // keeps the digest's bytes after an LF in it.
  EXPECT_NE(fingerprint(MaximusDropFile("\x8F", {{13, "1"}}), maximus), base);
  EXPECT_NE(fingerprint(MaximusDropFile("\x8F", {{15, "1"}}), maximus), base);
  EXPECT_NE(fingerprint(MaximusDropFile("\x8F", {{31, "1"}}), maximus), base);
  EXPECT_NE(fingerprint(MaximusDropFile("\x8F\x0AZZ"), DropFileForm::Lines52),
            fingerprint(MaximusDropFile("\x8F\x0AYY"), DropFileForm::Lines52));
}

TEST(CountedDropFilesTest, AnUnopenableDropFileFailsLikeTheReader) {
  FakeFileSystem fs;
  try {
    DropFileFingerprint(fs, "NODE1\\door.sys");
    // Reached only when nothing was thrown.
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(std::string(f.what()), "Path not found: NODE1\\door.sys");
  }
}

// A board with one remote caller's drop file on node 1, written 30 seconds before the fake clock's
// time. Tests switch on the options they need in settings before calling Check, since the loaded
// settings have both the repeat check and the age limit off.
class DropFileCheckTest : public testing::Test {
 protected:
  DropFileCheckTest() {
    AddBoard(fake.fs);
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
    settings = LoadSettings(fake.fs);
    // Loading the settings touches the file system too; clearing the log leaves only what the test
    // itself causes.
    fake.fs.log.clear();
    fake.clock.seconds = 1'800'000'000;
    // Modification times are stored under the resolved path, not under the spelling a test asks
    // for.
    fake.fs.modified["/board/NODE1/DOOR.SYS"] = fake.clock.seconds - 30;
  }
  DropFileCheck Check(const std::string& path = "NODE1\\door.sys") {
    return CheckDropFile(fake.fs, fake.clock.seconds, settings, path);
  }
  std::string Record() { return fake.fs.Content("DATA\\kstdrop.txt"); }
  FakePlatform fake;
  Settings settings;
};

TEST_F(DropFileCheckTest, WithoutTheOptionsNothingIsLookedAtOrWritten) {
  DropFileCheck check = Check();
  EXPECT_EQ(check.skipMessage, "");
  EXPECT_FALSE(check.remember);
  // With remember false this must do nothing; the empty log below proves that neither call touched
  // a file.
  RememberDropFile(fake.fs, settings, check);
  EXPECT_TRUE(fake.fs.log.empty()) << fake.fs.log.front();
}

TEST_F(DropFileCheckTest, ADropFileCountedBeforeIsSkippedUntilTheHostWritesANewOne) {
  settings.sameDropFile = SameDropFile::Skip;
  DropFileCheck first = Check();
  EXPECT_EQ(first.skipMessage, "");
  ASSERT_TRUE(first.remember);
  EXPECT_EQ(first.counted.where, "/board/NODE1/DOOR.SYS");
  RememberDropFile(fake.fs, settings, first);
  EXPECT_EQ(Record(), first.counted.fingerprint + " /board/NODE1/DOOR.SYS\r\n");

  // The same file, however spelled, is skipped; the record is not rewritten.
  for (const char* path : {"NODE1\\door.sys", "node1/DOOR.SYS", "/board/NODE1/./Door.Sys"}) {
    // The match is made on the resolved path, while the message repeats the path as it was asked
    // for.
    EXPECT_EQ(Check(path).skipMessage, std::string("Drop file already counted: ") + path);
  }

  // Another node's drop file counts and gets an entry of its own.
  fake.fs.AddFile("NODE2\\DOOR.SYS", DropFile(RemoteCaller("MARY JONES")));
  DropFileCheck other = Check("NODE2\\door.sys");
  EXPECT_EQ(other.skipMessage, "");
  RememberDropFile(fake.fs, settings, other);

  // A new call on node 1 counts and replaces node 1's entry.
  std::map<int, std::string> next = RemoteCaller();
  next[16] = "43";
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(next));
  DropFileCheck again = Check();
  EXPECT_EQ(again.skipMessage, "");
  EXPECT_NE(again.counted.fingerprint, first.counted.fingerprint);
  RememberDropFile(fake.fs, settings, again);
  // One entry is kept for each place: node 1's old fingerprint is gone and node 2's entry is
  // untouched.
  EXPECT_EQ(Record(), again.counted.fingerprint + " /board/NODE1/DOOR.SYS\r\n" +
                          other.counted.fingerprint + " /board/NODE2/DOOR.SYS\r\n");
}

TEST_F(DropFileCheckTest, ADropFileOlderThanTheLimitIsRefused) {
  settings.dropFileAgeMinutes = 10;
  // The limit of 10 minutes is inclusive: 600 seconds pass and 601 are refused. The message gives
  // whole minutes rounded down, so 601 / 60 shows as 10, and three days, 259200 seconds, as 4320.
  struct Case {
    std::int64_t age;  // seconds
    const char* message;
  } cases[] = {
      {0, ""},
      {600, ""},
      {601, "Drop file is 10 minutes old: NODE1\\door.sys"},
      {3 * 86400, "Drop file is 4320 minutes old: NODE1\\door.sys"},
      {-3600, ""},  // written "in the future": the clocks disagree, the file is new
  };
  for (const Case& c : cases) {
    fake.fs.modified["/board/NODE1/DOOR.SYS"] = fake.clock.seconds - c.age;
    EXPECT_EQ(Check().skipMessage, c.message) << c.age;
  }
  // A missing drop file is left for the reader to report.
  EXPECT_EQ(Check("NODE9\\door.sys").skipMessage, "");
}

TEST_F(DropFileCheckTest, AnOldDropFileIsNotRemembered) {
  settings.sameDropFile = SameDropFile::Skip;
  settings.dropFileAgeMinutes = 5;
  fake.fs.modified["/board/NODE1/DOOR.SYS"] = fake.clock.seconds - 3600;
  DropFileCheck check = Check();
  EXPECT_EQ(check.skipMessage, "Drop file is 60 minutes old: NODE1\\door.sys");
  // Were it remembered, a refused file would enter the record although its call was never counted.
  EXPECT_FALSE(check.remember);
}

TEST_F(DropFileCheckTest, TheRecordKeepsItsEntriesAndDropsLinesThatAreNone) {
  // An entry needs lower-case digits, so the third line is dropped. The path runs from the first
  // blank to the line end, further blanks included, and the line may end in LF alone.
  fake.fs.AddFile("DATA\\kstdrop.txt",
                  "0123456789abcdef /board/NODE2/DOOR.SYS\r\n"
                  "not an entry\r\n"
                  "0123456789ABCDEF /upper/case/digits\r\n"
                  "fedcba9876543210 /a path/with spaces\n");
  std::vector<CountedDropFile> entries = LoadCountedDropFiles(fake.fs, "DATA\\kstdrop.txt");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].where, "/board/NODE2/DOOR.SYS");
  EXPECT_EQ(entries[1].fingerprint, "fedcba9876543210");
  EXPECT_EQ(entries[1].where, "/a path/with spaces");
  // An absent record is an empty one, as on the first run; a record that exists but can't be read
  // as a file is a Failure, so the two aren't confused.
  EXPECT_TRUE(LoadCountedDropFiles(fake.fs, "DATA\\absent.txt").empty());

  fake.fs.AddDirectory("DATA\\kstdrop.txt.d");
  EXPECT_THROW(LoadCountedDropFiles(fake.fs, "DATA\\kstdrop.txt.d"), Failure);
}

TEST_F(DropFileCheckTest, ThePasswordNeverReachesTheRecord) {
  settings.sameDropFile = SameDropFile::Skip;
  std::map<int, std::string> caller = RemoteCaller();
  caller[14] = "HUNTER2-PASSWORD";
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(caller));
  DropFileCheck check = Check();
  RememberDropFile(fake.fs, settings, check);
  EXPECT_EQ(Record().find("HUNTER2"), std::string::npos);
  // A new password alone doesn't make a new drop file: the fingerprint is the same and the file is
  // still skipped.
  caller[14] = "CHANGED";
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(caller));
  EXPECT_EQ(Check().skipMessage, "Drop file already counted: NODE1\\door.sys");
}

}  // namespace
}  // namespace kst3x
