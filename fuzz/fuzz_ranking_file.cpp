// A ranking file of any content: opened, read line by line, and put through
// every kind's update and save.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/failure.h"
#include "fuzz_support.h"
#include "stats/last_ten.h"
#include "stats/ranking_file.h"
#include "stats/top_ten.h"

using namespace kst3x;

namespace {

// Each kind is run on this one path, so the kinds differ by seed line and update, not by file
// name.
const std::string kPath = std::string(fuzz::kDataDir) + "kstcalls.txt";

void ReadLines(const std::string& content) {
  FakeFileSystem fs;
  fuzz::AddBoardDirectories(fs);
  fs.AddFile(kPath, content);
  try {
    std::unique_ptr<DosTextReader> reader = OpenRankingFile(fs, kPath, kCallsSeedLine);
    // Slots are numbered from 1, so this reads kRankingSlots - 1 lines; a file with fewer ends the
    // loop by a Failure.
    for (int n = 1; n < kRankingSlots; ++n) {
      RankingLine line = ReadRankingLine(*reader);
      fuzz::Require(line.size() == kRankingLineWidth, "a ranking line reads as 71 bytes");
      fuzz::Require(line.find_first_of("\r\n\x1a") == std::string::npos,
                    "a ranking line read holds no line end or Ctrl-Z");
    }
  } catch (const Failure&) {
    // Too few lines stops the run: a planned outcome.
  }
  // Stands after the try block so that it also holds when reading stopped with a Failure.
  fuzz::Require(!fuzz::WroteAnyFile(fs), "reading an existing ranking file writes nothing");
}

void UpdateAndSave(RankingKind kind, const std::string& content) {
  FakePlatform fake;
  fuzz::AddBoardDirectories(fake.fs);
  fake.fs.AddFile(kPath, content);
  RankingTable table;
  try {
    {
      // The inner block destroys the reader before SaveRankingFile replaces the file it was opened
      // on.
      std::unique_ptr<DosTextReader> reader =
          OpenRankingFile(fake.fs, kPath, KindInfo(kind).seedLine);
      CallerRecord caller = fuzz::SampleCaller("21:30");
      if (kind == RankingKind::LastTen) {
        UpdateLastTen(table, *reader, caller, fake.console);
      } else {
        UpdateTopTen(kind, table, *reader, caller, fake.clock.Now(), fake.console);
      }
    }
    SaveRankingFile(fake.fs, kPath, table);
  } catch (const Failure&) {
    // A run stopped by a Failure leaves without the shape check.
    return;
  }
  if (fuzz::WasReplaced(fake.fs, kPath)) {
    fuzz::RequireRankingFileShape(fake.fs.Content(kPath), KindInfo(kind).fileName);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  ReadLines(content);
  // Each call builds its own fake platform, so one kind's saved file never becomes the next kind's
  // input.
  for (RankingKind kind : kRankingKinds) UpdateAndSave(kind, content);
  return 0;
}
