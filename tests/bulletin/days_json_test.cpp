/*
 * Checks the day figures written as members of a JSON object: today, the list of days, the caller
 * number and the record. Two calls are folded into a history, and the expected text is built from
 * lists of zeros with single figures changed. The result opens with a comma, so it has to follow a
 * member already written into the same object.
 */
#include "bulletin/days_json.h"
#include "support/dates.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

const std::string kZeroHours =
    "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]";
const std::string kZeroNodes =
    "[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
    "0]";

TEST(DaysJsonTest, TodayEveryDayTheCallerNumberAndTheRecord) {
  DayHistory history;
  DayCall call;
  call.callTime = " 0:30";
  // Past the end of the nodes list, so the call goes to otherNodes and the list stays at zeros.
  call.node = 40;
  call.local = true;
  FoldCall(history, Day("12-31-2024"), call, 30);
  call.callTime = "23:59";
  call.node = 2;
  call.local = false;
  call.newCaller = true;
  FoldCall(history, Day("01-02-2025"), call, 30);
  // Putting "[1" in place of the first two characters, "[0", sets hour 0, the hour of " 0:30".
  std::string dec31 =
      "{\"date\": \"2024-12-31\", \"calls\": 1, \"local\": 1, \"newCallers\": 0, \"hours\": [1" +
      kZeroHours.substr(2) + ", \"nodes\": " + kZeroNodes + ", \"otherNodes\": 1}";
  // The closing "0]" gives way to "1]" for hour 23, and the first five characters to "[0, 1", as
  // node 2 stands second in the list.
  std::string jan2 =
      "{\"date\": \"2025-01-02\", \"calls\": 1, \"local\": 0, \"newCallers\": 1, \"hours\": " +
      kZeroHours.substr(0, kZeroHours.size() - 2) + "1], \"nodes\": [0, 1" + kZeroNodes.substr(5) +
      ", \"otherNodes\": 0}";
  // Both days have one call and the record stays with the earlier one: a tie does not move it.
  EXPECT_EQ(
      DaysJsonMembers(history, Day("01-02-2025")),
      ",\n  \"today\": " + jan2 + ",\n  \"days\": [\n    " + dec31 + ",\n    " + jan2 +
          "\n  ],\n  \"callNumber\": 2,\n  \"record\": {\"date\": \"2024-12-31\", \"calls\": 1}");
  // A date without calls has all its figures 0; a board without calls has no record.
  std::string none =
      "{\"date\": \"2025-01-03\", \"calls\": 0, \"local\": 0, \"newCallers\": 0, "
      "\"hours\": " +
      kZeroHours + ", \"nodes\": " + kZeroNodes + ", \"otherNodes\": 0}";
  EXPECT_EQ(
      DaysJsonMembers(DayHistory{}, Day("01-03-2025")),
      ",\n  \"today\": " + none + ",\n  \"days\": [],\n  \"callNumber\": 0,\n  \"record\": null");
}

}  // namespace
}  // namespace kst3x
