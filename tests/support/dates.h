// Dates as tests write them.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "stats/day_history.h"

namespace kst3x {

/// The day number of "mm-dd-yyyy"; a text that is no date fails the test.
inline DayNumber Day(const char* date) {
  std::optional<DayNumber> day = ParseDate(date);
  EXPECT_TRUE(day) << date;
  return day.value_or(0);
}

}  // namespace kst3x
