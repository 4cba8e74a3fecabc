// The five rankings and everything that tells one from another, as one table
// of plain data: where its file lives and what seeds it, what the console
// shows while it is folded, how its caller line is laid out and which
// bulletin it becomes. Code that treats the kinds alike reads this table
// instead of switching on the kind.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/data_folder.h"
#include "input/caller_record.h"
#include "input/settings.h"

namespace kst3x {

enum class RankingKind { Calls, Messages, Uploads, Downloads, LastTen };

/// How a ranking line goes on after the name (25) and the town (30).
enum class RankingLayout {
  Dated,     // the count in positions 56-61, two blanks, the date "mm-dd-yy"
  Sized,     // a blank, the count in 57-62, a blank, the kilobytes in 64-70 and "k"
  LastCall,  // a blank, the call time, two blanks, the speed
};

/// The seed lines of a missing file, one per layout.
inline constexpr const char* kCallsSeedLine =
    "New generation.  Calculating as new calls are made.         0  00-00-00";
inline constexpr const char* kUploadsSeedLine =
    "New generation.  Calculating as new calls are made.          0        0";
inline constexpr const char* kLastTenSeedLine =
    "New generation.  Calculating as new calls are made.     00/00      None";

/// The bulletin underlines, one per width of the count column.
inline constexpr const char* kUnderlineNarrowCount =
    "======================== ============================== =====  ========";
inline constexpr const char* kUnderlineWideCount =
    "======================== ============================== ====== ========";

/// One row of the table.
struct RankingKindInfo {
  RankingKind kind;
  const char* fileName;             // in the data directory
  const char* seedLine;             // ten of them fill a missing file
  const char* progressLine;         // printed before the file is folded
  const char* titlePrefix;          // the bulletin title, before the date and time
  const char* heading;              // the bulletin's column heading
  const char* underline;            // the line below the heading
  std::string Settings::*bulletin;  // the settings' path of the kind's bulletin
  RankingLayout layout;
  std::string CallerRecord::*count;      // the caller's count, ranked by; null for LastTen
  std::string CallerRecord::*kilobytes;  // shown after the count when Sized; else null
  const char* jsonKey;                   // the ranking's key in the board's JSON file
};

/// The table, indexed by RankingKind; the number of kinds is its number of rows.
inline constexpr auto kRankingKindTable = std::to_array<RankingKindInfo>({
    {RankingKind::Calls, kCallsFile, kCallsSeedLine, "Sorting calls.....", "Top 10 Callers as of ",
     "Users Name                           City Calling From  Calls  LastCall",
     kUnderlineNarrowCount, &Settings::callersBulletin, RankingLayout::Dated,
     &CallerRecord::totalCalls, nullptr, "callers"},
    {RankingKind::Messages, kMessagesFile, kCallsSeedLine, "Sorting messages....",
     "Top 10 Message Writers as of ",
     "Users Name                           City Calling From  # Msg  LastCall",
     kUnderlineNarrowCount, &Settings::messageWritersBulletin, RankingLayout::Dated,
     &CallerRecord::totalMessages, nullptr, "messageWriters"},
    {RankingKind::Uploads, kUploadsFile, kUploadsSeedLine, "Sorting uploads.....",
     "Top 10 Uploaders as of ",
     "Users Name                           City Calling From   U/L's    U/L k", kUnderlineWideCount,
     &Settings::uploadersBulletin, RankingLayout::Sized, &CallerRecord::totalUploads,
     &CallerRecord::uploadKilobytes, "uploaders"},
    {RankingKind::Downloads, kDownloadsFile, kUploadsSeedLine, "Sorting downloads.....",
     "Top 10 Downloaders as of ",
     "Users Name                           City Calling From   D/L's    D/L k", kUnderlineWideCount,
     &Settings::downloadersBulletin, RankingLayout::Sized, &CallerRecord::totalDownloads,
     &CallerRecord::downloadKilobytes, "downloaders"},
    {RankingKind::LastTen, kLastTenFile, kLastTenSeedLine, "Adding Caller to Last Ten.....",
     "Last Ten Callers as of ",
     "Users Name                           City Calling From   Date  BaudRate",
     kUnderlineNarrowCount, &Settings::lastTenBulletin, RankingLayout::LastCall, nullptr, nullptr,
     "lastTen"},
});

/// How many kinds there are.
inline constexpr std::size_t kRankingKindCount = kRankingKindTable.size();

/// One of something for each kind, indexed by RankingKind.
template <typename T>
using PerRankingKind = std::array<T, kRankingKindCount>;

/// The kinds in the order a counted call folds them: the table's.
inline constexpr PerRankingKind<RankingKind> kRankingKinds = [] {
  PerRankingKind<RankingKind> kinds{};
  for (std::size_t i = 0; i < kRankingKindCount; ++i) kinds[i] = kRankingKindTable[i].kind;
  return kinds;
}();

static_assert(
    [] {
      for (std::size_t i = 0; i < kRankingKindTable.size(); ++i) {
        if (static_cast<std::size_t>(kRankingKindTable[i].kind) != i) return false;
      }
      return true;
    }(),
    "the table's rows follow RankingKind");

/// The row of `kind`.
constexpr const RankingKindInfo& KindInfo(RankingKind kind) {
  return kRankingKindTable[static_cast<std::size_t>(kind)];
}

/// The ranking's name, as its title has it before " as of ": "Top 10 Callers".
constexpr std::string_view KindName(RankingKind kind) {
  std::string_view title = KindInfo(kind).titlePrefix;
  return title.substr(0, title.rfind(" as of "));
}

}  // namespace kst3x
