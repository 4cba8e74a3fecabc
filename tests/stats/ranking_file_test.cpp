/*
 * Pins how ranking files are seeded, opened, read and saved on a fake file system. Opening has
 * three outcomes: an existing file is read unchanged, a missing one is seeded with ten lines and
 * then read, and any other trouble raises a Failure with reason and path. Reading pads a line to
 * 71 bytes, and saving writes ten such lines back.
 */
#include "stats/ranking_file.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/board.h"
#include "support/fake_platform.h"
#include "support/seeds.h"

namespace kst3x {
namespace {

// The first 55 bytes are the same for all kinds; the last 16 follow the columns of the kind, such
// as a count and a date for calls.
TEST(RankingFileTest, SeedLinesFollowTheirLayouts) {
  for (RankingKind kind : kRankingKinds) {
    std::string seed = KindInfo(kind).seedLine;
    ASSERT_EQ(seed.size(), 71u);
    EXPECT_EQ(seed.substr(0, 25), "New generation.  Calculat");
    EXPECT_EQ(seed.substr(25, 30), "ing as new calls are made.    ");
  }
  EXPECT_EQ(std::string(KindInfo(RankingKind::Messages).seedLine), kCallsSeed);
  EXPECT_EQ(std::string(KindInfo(RankingKind::Calls).seedLine).substr(55), "     0  00-00-00");
  EXPECT_EQ(std::string(KindInfo(RankingKind::Downloads).seedLine).substr(55), "      0        0");
  EXPECT_EQ(std::string(KindInfo(RankingKind::LastTen).seedLine).substr(55), " 00/00      None");
}

std::string TenTimes(const std::string& line) {
  std::string out;
  for (int i = 0; i < 10; ++i) out += line + "\r\n";
  return out;
}

TEST(RankingFileTest, AMissingFileIsSeededAndThenRead) {
  FakeFileSystem fs;
  fs.AddDirectory("DATA");
  auto reader = OpenRankingFile(fs, "DATA\\kstcalls.txt", kCallsSeed);
  EXPECT_EQ(fs.Content("DATA\\kstcalls.txt"), TenTimes(kCallsSeed));
  // Ten lines of 71 bytes plus CR and LF: 10 * 73 = 730.
  EXPECT_EQ(fs.Content("DATA\\kstcalls.txt").size(), 730u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ReadRankingLine(*reader), kCallsSeed);
  // An eleventh read must throw rather than return a blank line, so a short file cannot pass for a
  // full one.
  EXPECT_THROW(ReadRankingLine(*reader), Failure);
}

TEST(RankingFileTest, AnEmptySeedLineGivesTenEmptyLines) {
  FakeFileSystem fs;
  SeedStatsFile(fs, "ksttimes.txt", "");
  EXPECT_EQ(fs.Content("ksttimes.txt"), TenTimes(""));
}

TEST(RankingFileTest, AnExistingFileIsReadAsItIs) {
  FakeFileSystem fs;
  fs.AddFile("DATA\\kstcalls.txt", "short\r\n");
  auto reader = OpenRankingFile(fs, "DATA\\kstcalls.txt", kCallsSeed);
  // Padding happens on reading only: 5 bytes of text plus 66 spaces make 71, while the file keeps
  // its short line.
  EXPECT_EQ(ReadRankingLine(*reader), "short" + std::string(66, ' '));
  EXPECT_EQ(fs.Content("DATA\\kstcalls.txt"), "short\r\n");
  for (const std::string& entry : fs.log) EXPECT_FALSE(entry.starts_with("create")) << entry;
}

// A file that exists but will not open still holds rankings: it is never
// seeded over. A missing directory fails at the seeding.
TEST(RankingFileTest, FilesThatCannotBeOpenedOrCreatedStopTheRun) {
  struct Case {
    bool dataDirectory;
    const char* reason;
  } cases[] = {{true, "Is a directory"}, {false, "Path not found"}};
  for (const Case& c : cases) {
    FakeFileSystem fs;
    if (c.dataDirectory) fs.AddDirectory("DATA\\kstuls.txt");  // stands where the file should
    try {
      OpenRankingFile(fs, "DATA\\kstuls.txt", KindInfo(RankingKind::Uploads).seedLine);
      ADD_FAILURE() << "opened " << c.reason;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.reason(), c.reason);
      EXPECT_EQ(failure.path(), "DATA\\kstuls.txt");
    }
    // The directory in the first case does not count as a file here, so this shows that neither
    // case left a seeded file behind.
    EXPECT_FALSE(fs.Exists("DATA\\kstuls.txt"));
  }
}

// Another run may create the file between our failed open and the seeding.
class LateArrivalFileSystem : public FakeFileSystem {
 public:
  // Only the first open reports the file as missing, and it plants the other run's file at that
  // moment. The seeding then meets an existing file, and the second open goes to the fake and
  // finds it.
  OpenResult OpenForReading(const std::string& path) override {
    if (!arrived_) {
      arrived_ = true;
      AddFile(path, "theirs\r\n");
      return OpenResult{OpenStatus::NotFound, nullptr, kFileNotFound};
    }
    return FakeFileSystem::OpenForReading(path);
  }

 private:
  bool arrived_ = false;
};

TEST(RankingFileTest, AFileThatAppearsBeforeTheSeedingIsReadNotOverwritten) {
  LateArrivalFileSystem fs;
  auto reader = OpenRankingFile(fs, "kstcalls.txt", kCallsSeed);
  EXPECT_EQ(fs.Content("kstcalls.txt"), "theirs\r\n");
  EXPECT_EQ(ReadRankingLine(*reader).substr(0, 7), "theirs ");
}

TEST(RankingFileTest, SaveWritesSlotsOneToTenAt71Bytes) {
  FakeFileSystem fs;
  RankingTable table;
  // Slot 11 is filled as well, so a save that wrote one slot too many would show up in the content
  // and the size.
  for (int slot = 1; slot <= 11; ++slot) {
    table[slot] = FitRankingLine("slot " + std::to_string(slot));
  }
  table[2] = std::string(80, 'x');  // the save cuts what a slot should never hold
  SaveRankingFile(fs, "kstcalls.txt", table);
  std::vector<std::string> lines;
  for (int slot = 1; slot <= 10; ++slot) {
    std::string text = "slot " + std::to_string(slot);
    lines.push_back(slot == 2 ? std::string(71, 'x') : text + std::string(71 - text.size(), ' '));
  }
  EXPECT_EQ(fs.Content("kstcalls.txt"), DosLines(lines));
  EXPECT_EQ(fs.Content("kstcalls.txt").size(), 730u);
  // The last logged action must be a replacement of the whole file.
  EXPECT_EQ(fs.log.back(), "replace " + fs.Key("kstcalls.txt"));
}

}  // namespace
}  // namespace kst3x
