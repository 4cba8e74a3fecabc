// The call-time histogram "ksttimes.txt": eight hour-band counters and the
// line that says since when they count.
#pragma once

#include <array>
#include <string>

#include "input/caller_record.h"
#include "platform/platform.h"

namespace kst3x {

inline constexpr const char* kTimesFile = "ksttimes.txt";

struct TimeHistogram {
  std::array<float, 8> counters{};  // bands starting at 0, 4, 8, 12, 16, 18, 20, 22 o'clock
  std::string sinceLine;
  float total = 0;
  std::string totalText;
};

/// Counts `caller`'s call in its hour band of `statsPath` (seeding a missing
/// file with ten copies of `seedLine`) and returns the histogram as written.
TimeHistogram UpdateTimeHistogram(const CallerRecord& caller, const std::string& statsPath,
                                  const std::string& seedLine, const Platform& platform);

/// Replaces `statsPath` with zero counters and a since-line of now, prints the
/// two reset lines and pauses.
void ResetTimeHistogram(const std::string& statsPath, const Platform& platform);

}  // namespace kst3x
