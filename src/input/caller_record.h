// The caller who has just left, as read from the host's drop file.
#pragma once

#include <string>

namespace kst3x {

/// Ten fixed-width CP437 fields. `name` is filled on the right and `city` on
/// the left with the middle dot; the counts are right-aligned with spaces.
struct CallerRecord {
  std::string name;               // 25
  std::string city;               // 30
  std::string totalCalls;         // 6
  std::string totalUploads;       // 6
  std::string totalDownloads;     // 6
  std::string uploadKilobytes;    // 7
  std::string downloadKilobytes;  // 7
  std::string totalMessages;      // 6
  std::string baud;               // 8, or "   Local"
  std::string callTime;           // 5, right-aligned

  bool operator==(const CallerRecord&) const = default;
};

}  // namespace kst3x
