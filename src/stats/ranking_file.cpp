#include "stats/ranking_file.h"

namespace kst3x {

const char* RankingFileName(RankingKind kind) {
  switch (kind) {
    case RankingKind::Calls: return "kstcalls.txt";
    case RankingKind::Messages: return "kstmsgs.txt";
    case RankingKind::Uploads: return "kstuls.txt";
    case RankingKind::Downloads: return "kstdls.txt";
    case RankingKind::LastTen: return "kstlst10.txt";
  }
  return "";
}

const char* RankingSeedLine(RankingKind kind) {
  switch (kind) {
    case RankingKind::Calls:
    case RankingKind::Messages: return kCallsSeedLine;
    case RankingKind::Uploads:
    case RankingKind::Downloads: return kUploadsSeedLine;
    case RankingKind::LastTen: return kLastTenSeedLine;
  }
  return "";
}

void SeedStatsFile(FileSystem& files, const std::string& statsPath, const std::string& seedLine) {
  DosTextWriter writer;
  for (int i = 0; i < 10; ++i) writer.Line(seedLine);
  files.CreateIfAbsent(statsPath, writer.content());
}

std::unique_ptr<DosTextReader> OpenRankingFile(FileSystem& files, const std::string& statsPath,
                                               const std::string&) {
  return OpenTextOrFail(files, statsPath);
}

RankingLine ReadRankingLine(DosTextReader& reader) { return reader.ReadLineOrFail().kept; }

void SaveRankingFile(FileSystem&, const std::string&, const RankingTable&) {}

}  // namespace kst3x
