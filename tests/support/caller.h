// Callers for tests that start after the drop file has been read: the record
// as the reader leaves it, every field at its fixed width.
#pragma once

#include <string>

#include "input/caller_record.h"

namespace kst3x {

/// The values of a caller, unfitted.
struct CallerValues {
  std::string name = "JOHN SMITH";
  std::string city = "SPRINGFIELD, IL";
  std::string calls = "5";
  std::string uploads = "7";
  std::string downloads = "19";
  std::string uploadKilobytes = "350";
  std::string downloadKilobytes = "1200";
  std::string messages = "12";
  std::string baud = "38400";
  std::string callTime = "14:32";
};

/// `values` fitted: name and town filled with the middle dot, the rest
/// right-aligned with spaces.
CallerRecord FixedWidthCaller(const CallerValues& values = {});

}  // namespace kst3x
