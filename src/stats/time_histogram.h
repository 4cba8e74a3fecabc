// The call-time histogram "ksttimes.txt": eight hour-band counters and the
// line that says since when they count.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/data_folder.h"
#include "input/caller_record.h"
#include "platform/platform.h"

namespace kst3x {

/// What a missing call-time file is seeded with, ten times: empty lines, which
/// read as zero counters and an empty since-line.
inline constexpr const char* kTimesSeedLine = "";

struct TimeHistogram {
  std::array<float, 8> counters{};  // bands starting at 0, 4, 8, 12, 16, 18, 20, 22 o'clock
  std::string sinceLine;            // line 9 as far as a bulletin shows it (its first 75 bytes)
  float total = 0;                  // this call plus the counters as read, summed in band order
  std::string totalText;            // `total` as number text without blanks
};

/// The band (0 to 7) of a call time: by the number its first two characters
/// begin with, below 4 (no number too) in the first, from 22 on in the last.
std::size_t CallTimeBand(std::string_view callTime);

/// Counts `caller`'s call in its hour band of `statsPath` (seeding a missing
/// file with kTimesSeedLine), rewrites the file in one replacement, the
/// since-line copied unchanged whatever its length, and returns the histogram
/// as written. Nothing is printed.
TimeHistogram UpdateTimeHistogram(const CallerRecord& caller, const std::string& statsPath,
                                  const Platform& platform);

/// Replaces `statsPath` in one step with zero counters and a since-line of
/// now, then prints the two reset lines and pauses; prints nothing if the
/// replacement fails. Returns the histogram written (a total of 0).
TimeHistogram ResetTimeHistogram(const std::string& statsPath, const Platform& platform);

/// The histogram `statsPath` holds, read as a call reads it but without
/// seeding or counting: a missing file holds zeros and an empty since-line;
/// the total is the counters' sum. Throws Failure when it cannot be opened.
TimeHistogram ReadTimeHistogram(FileReader& files, const std::string& statsPath);

}  // namespace kst3x
