// The five ranking files: ten 71-character lines each, in fixed columns.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "stats/ranking_kind.h"
#include "text/dos_text.h"

namespace kst3x {

inline constexpr std::size_t kRankingLineWidth = 71;
inline constexpr int kRankingSlots = 11;      // 1 to 10 from the file, 11 scratch
inline constexpr int kRankingFileLines = 10;  // slots a file fills and a save writes

/// One line in fixed columns, always 71 bytes once stored in a table.
using RankingLine = std::string;

/// Slots numbered 1 to 11; slot 11 is scratch and never saved.
struct RankingTable {
  std::array<RankingLine, kRankingSlots> slots;
  RankingLine& operator[](int slot) { return slots[static_cast<std::size_t>(slot - 1)]; }
  const RankingLine& operator[](int slot) const {
    return slots[static_cast<std::size_t>(slot - 1)];
  }
};

/// `text` as a slot holds it: filled with spaces on the right or cut to 71 bytes.
RankingLine FitRankingLine(std::string_view text);

/// Creates `statsPath` holding `seedLine` and CR LF ten times (ten empty lines
/// for an empty `seedLine`). A file that exists by then is left as it is.
/// What a missing statistics file is seeded with: ten copies of `seedLine`.
std::string SeedContent(const std::string& seedLine);

void SeedStatsFile(FileSystem& files, const std::string& statsPath, const std::string& seedLine);

/// Opens `statsPath` for reading, seeding it first with `seedLine` when it does
/// not exist. An existing file that cannot be opened throws Failure, unseeded.
/// The call-time file is opened the same way.
std::unique_ptr<DosTextReader> OpenRankingFile(FileSystem& files, const std::string& statsPath,
                                               const std::string& seedLine);

/// The next line fitted to 71 bytes (the rest of a longer line is skipped);
/// throws Failure "Input past end of file" when no line is left.
RankingLine ReadRankingLine(DosTextReader& reader);

/// The lines of `statsPath` for showing them elsewhere, read without
/// seeding: none when the file does not exist, else ten (a last-ten file
/// may lack its tenth, which its update never reads). Throws Failure when
/// the file cannot be opened or holds fewer lines than its update reads.
std::vector<RankingLine> ReadRankingLines(FileReader& files, const std::string& statsPath,
                                          RankingKind kind);

/// Replaces `statsPath` with slots 1 to 10, each 71 bytes and CR LF: 730 bytes.
void SaveRankingFile(FileSystem& files, const std::string& statsPath, const RankingTable& table);

}  // namespace kst3x
