/*
 * Moves ranking lines between ten-line text files and the fixed 71-byte slots of a table. An
 * update opens its file through the seeding path, has the caller folded in elsewhere and then
 * saves; a read for display creates nothing. Lines pass through the same fit on the way in and
 * out, so code that cuts names and counts at fixed offsets stays inside the string.
 */
#include "stats/ranking_file.h"

#include "base/failure.h"
#include "platform/text_file.h"
#include "text/fields.h"

namespace kst3x {

RankingLine FitRankingLine(std::string_view text) {
  return FitLeft(text, kRankingLineWidth);
}

std::string SeedContent(const std::string& seedLine) {
  DosTextWriter seeded;
  for (int line = 1; line <= kRankingFileLines; ++line) seeded.Line(seedLine);
  return seeded.content();
}

void SeedStatsFile(FileSystem& files, const std::string& statsPath, const std::string& seedLine) {
  // False means another run created the file first; it is then read as it is.
  files.CreateIfAbsent(statsPath, SeedContent(seedLine));
}

std::unique_ptr<DosTextReader> OpenRankingFile(FileSystem& files, const std::string& statsPath,
                                               const std::string& seedLine) {
  OpenResult opened = files.OpenForReading(statsPath);
  if (opened.status == OpenStatus::Ok) {
    return std::make_unique<DosTextReader>(std::move(opened.file), statsPath);
  }
  // Only absence is seeded: a file that exists but will not open keeps its
  // rankings, and the run stops.
  if (opened.status != OpenStatus::NotFound) throw Failure(opened.reason, statsPath);
  SeedStatsFile(files, statsPath, seedLine);
  // Opened from disk, not built from the seed text, since a run that created the file first may
  // have put other lines there.
  return OpenTextOrFail(files, statsPath);
}

RankingLine ReadRankingLine(DosTextReader& reader) {
  return FitRankingLine(reader.ReadLineOrFail(KeepRule{kRankingLineWidth}).kept);
}

std::vector<RankingLine> ReadRankingLines(FileReader& files, const std::string& statsPath,
                                          RankingKind kind) {
  OpenResult opened = files.OpenForReading(statsPath);
  if (opened.status == OpenStatus::NotFound) return {};
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, statsPath);
  DosTextReader reader(std::move(opened.file), statsPath);
  std::vector<RankingLine> lines;
  // UpdateLastTen reads slots 2 to 10, so 10 - 1 = 9 lines must exist; a tenth is tried below with
  // ReadLine, which reports the end instead of throwing.
  int needed = kind == RankingKind::LastTen ? kRankingFileLines - 1 : kRankingFileLines;
  for (int n = 1; n <= needed; ++n) lines.push_back(ReadRankingLine(reader));
  TextLine line;
  if (needed < kRankingFileLines && reader.ReadLine(line, KeepRule{kRankingLineWidth})) {
    lines.push_back(FitRankingLine(line.kept));
  }
  return lines;
}

void SaveRankingFile(FileSystem& files, const std::string& statsPath, const RankingTable& table) {
  DosTextWriter saved;
  // Fitting again turns an unassigned slot into 71 blanks, keeping the size at 10 * (71 + 2)
  // bytes.
  for (int slot = 1; slot <= kRankingFileLines; ++slot) saved.Line(FitRankingLine(table[slot]));
  files.ReplaceFile(statsPath, saved.content(), FileRole::Statistics);
}

}  // namespace kst3x
