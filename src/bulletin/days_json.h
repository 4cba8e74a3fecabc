// The history by day in the board's JSON document: today's figures, every
// kept day, the caller number and the record day.
#pragma once

#include <string>

#include "stats/day_history.h"

namespace kst3x {

/// "yyyy-mm-dd" of `day`, as the document writes dates.
std::string IsoDate(DayNumber day);

/// The members "today", "days", "callNumber" and "record", each after ",\n  ",
/// to follow the document's other members: `today` is the date whose figures
/// "today" holds (all 0 when no call was counted on it).
std::string DaysJsonMembers(const DayHistory& history, DayNumber today);

}  // namespace kst3x
