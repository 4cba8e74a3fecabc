/*
 * Checks the call history kept by date: which date and hour a call counts under, how it is folded
 * into that day, and how the history survives as text. DayOfCall picks the date from the run's
 * clock and the call's time, FoldCall adds the call and cuts old dates, and DaysFileText and
 * ReadDaysText turn a history into text and back. UpdateDayHistory joins these steps over a fake
 * file system, with recent days in kst30day.txt and older ones in kstdays.txt. The longer update
 * tests fold the same calls into a history in memory and compare it with what both files hold.
 */
#include "stats/day_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "base/failure.h"
#include "stats/time_histogram.h"
#include "support/fake_platform.h"
#include "support/dates.h"

namespace kst3x {
namespace {

// timeOfThisCall says whether callTime was taken for this very call; unless it is set, DayOfCall
// leaves the call on the run's date.
DayCall CallAt(std::string callTime, bool timeOfThisCall = false, long node = 1) {
  DayCall call;
  call.callTime = std::move(callTime);
  call.timeOfThisCall = timeOfThisCall;
  call.node = node;
  return call;
}

// The date a call is counted on, as text, read off the fake clock the run reads.
std::string DateOfCall(FakeClock& clock, const DayCall& call) {
  std::optional<DayNumber> day = DayOfCall(clock.Now(), call);
  return day ? DateText(*day) : "none";
}

TEST(DayHistoryDateTest, DatesReadAndWriteAsTheClockSpellsThem) {
  // A date is ten characters, two digits, two digits and four with dashes between, and it must
  // exist: 02-29-2000 does, 02-29-1900 does not, since a century is a leap year only when 400
  // divides it. 1-02-2025 and a trailing blank are refused, so a text that reads is also the text
  // written back.
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"01-02-2025", true},  {"02-29-2024", true},   {"02-29-2000", true},  {"12-31-9999", true},
      {"01-01-0001", true},  {"02-29-2025", false},  {"02-29-1900", false}, {"13-01-2025", false},
      {"00-10-2025", false}, {"04-31-2025", false},  {"1-02-2025", false},  {"01/02/2025", false},
      {"01-02-25", false},   {"01-02-2025 ", false}, {"0a-02-2025", false}, {"00-00-0000", false},
  };
  for (const Case& c : cases) {
    std::optional<DayNumber> day = ParseDate(c.text);
    EXPECT_EQ(day.has_value(), c.valid) << c.text;
    if (day) {
      EXPECT_EQ(DateText(*day), c.text);
    }
  }
  EXPECT_EQ(Day("01-01-1970"), 0);
  EXPECT_EQ(Day("03-01-2024") - Day("02-28-2024"), 2);
  EXPECT_EQ(Day("01-01-2025") - Day("12-31-2024"), 1);
}

TEST(DayHistoryDateTest, EveryDayOfFourHundredYearsFollowsTheOneBefore) {
  // A brute-force calendar: day and month counted on by hand, leap years by rule.
  int month = 1, dayOfMonth = 1, year = 1900;
  // The hand-counted year ends the loop, not the day number under test. From 1900 through 2299
  // that is 146,097 days, one full turn of the leap-year cycle, with 1900, 2100 and 2200 as the
  // centuries without a leap day.
  for (DayNumber day = Day("01-01-1900"); year < 2300; ++day) {
    char expected[40];
    std::snprintf(expected, sizeof expected, "%02d-%02d-%04d", month, dayOfMonth, year);
    ASSERT_EQ(DateText(day), expected);
    ASSERT_EQ(ParseDate(expected), day);
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = month == 2                                                ? (leap ? 29 : 28)
               : (month == 4 || month == 6 || month == 9 || month == 11) ? 30
                                                                         : 31;
    if (++dayOfMonth > last) {
      dayOfMonth = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
}

// A call goes back to the day before when four things hold: its time is its own, the run's clock
// is in the hour after midnight, the call's hour is 23, and there is an earlier date to go to. So
// 23:00 counted at 00:59:59 on 01-01-2025 falls on 12-31-2024, while a clock at 01:00:00 or a call
// at 22:59 keeps the run's date.
TEST(DayHistoryAttributionTest, ACallBelongsToTheRunsDateSaveJustAfterMidnight) {
  struct Case {
    const char* what;
    const char* date;
    const char* time;  // the run's clock
    const char* callTime;
    bool timeOfThisCall;  // CallTime = line44 or clock
    const char* expected;
  } cases[] = {
      {"last second of a day, line45", "03-14-2025", "23:59:59", "23:59", false, "03-14-2025"},
      {"first second of the next, line45", "03-15-2025", "00:00:00", "23:59", false, "03-15-2025"},
      {"last second of a day, clock", "03-14-2025", "23:59:59", "23:59", true, "03-14-2025"},
      // CallTime = clock: the time read at 23:59:59, the date a moment later.
      {"clock read on both sides of midnight", "03-15-2025", "00:00:00", "23:59", true,
       "03-14-2025"},
      {"first second, clock, the call's own time", "03-15-2025", "00:00:00", "00:00", true,
       "03-15-2025"},
      {"23:58 counted at 00:03, line45", "03-15-2025", "00:03:10", "23:58", false, "03-15-2025"},
      {"23:58 counted at 00:03, line44", "03-15-2025", "00:03:10", "23:58", true, "03-14-2025"},
      {"23:58 counted at 00:03, clock", "03-15-2025", "00:03:10", "23:58", true, "03-14-2025"},
      {"over the new year", "01-01-2025", "00:59:59", "23:00", true, "12-31-2024"},
      {"after a leap day", "03-01-2024", "00:10:00", "23:50", true, "02-29-2024"},
      {"an hour after midnight is late enough", "03-15-2025", "01:00:00", "23:58", true,
       "03-15-2025"},
      {"22:59 is no last hour", "03-15-2025", "00:03:00", "22:59", true, "03-15-2025"},
      {"a time of 24:00 is none", "03-15-2025", "00:03:00", "24:00", true, "03-15-2025"},
      {"an empty time", "03-15-2025", "00:03:00", "     ", true, "03-15-2025"},
      {"a right-aligned time", "03-15-2025", "00:03:00", " 9:05", true, "03-15-2025"},
      {"the first date there is", "01-01-0001", "00:03:00", "23:58", true, "01-01-0001"},
      {"a clock without a date", "garbage", "00:03:00", "23:58", true, "none"},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    clock.reading = {c.date, c.time};
    EXPECT_EQ(DateOfCall(clock, CallAt(c.callTime, c.timeOfThisCall)), c.expected) << c.what;
  }
}

TEST(DayHistoryAttributionTest, ADayOfAClockChangeStaysOneDateOf23Or25Hours) {
  // The local readings a board's clock gives around each change of a year,
  // in a northern zone of Europe and one of America: one date all day long,
  // whatever the hours do.
  struct Reading {
    const char* date;
    const char* time;
  };
  struct Case {
    const char* what;
    std::vector<Reading> readings;
    // Chooses the check below: 25 means the third reading falls in the repeated hour, 23 that hour
    // 2 was skipped.
    int hoursOfTheDay;
  } cases[] = {
      {"Berlin, spring: 02:00 is skipped",
       {{"03-30-2025", "00:00:00"},
        {"03-30-2025", "01:59:59"},
        {"03-30-2025", "03:00:00"},
        {"03-30-2025", "23:59:59"}},
       23},
      {"Berlin, autumn: 02:00 to 02:59 twice",
       {{"10-26-2025", "00:00:00"},
        {"10-26-2025", "02:59:59"},
        {"10-26-2025", "02:00:00"},
        {"10-26-2025", "23:59:59"}},
       25},
      {"New York, spring: 02:00 is skipped",
       {{"03-09-2025", "00:30:00"},
        {"03-09-2025", "01:59:59"},
        {"03-09-2025", "03:00:00"},
        {"03-09-2025", "23:59:59"}},
       23},
      {"New York, autumn: 01:00 to 01:59 twice",
       {{"11-02-2025", "00:30:00"},
        {"11-02-2025", "01:59:59"},
        {"11-02-2025", "01:00:00"},
        {"11-02-2025", "23:59:59"}},
       25},
  };
  for (const Case& c : cases) {
    DayHistory history;
    FakeClock clock;
    for (const Reading& reading : c.readings) {
      clock.reading = {reading.date, reading.time};
      DayCall call = CallAt(std::string(reading.time).substr(0, 5), true);
      std::optional<DayNumber> day = DayOfCall(clock.Now(), call);
      ASSERT_TRUE(day) << c.what;
      FoldCall(history, *day, call, 30);
    }
    ASSERT_EQ(history.days.size(), 1u) << c.what;
    const DayFigures& day = history.days[0];
    EXPECT_EQ(DateText(day.date), c.readings[0].date) << c.what;
    EXPECT_EQ(day.calls, c.readings.size()) << c.what;
    // The repeated hour holds both of its calls; the skipped one none.
    int repeated = c.hoursOfTheDay == 25 ? std::atoi(c.readings[2].time) : -1;
    // std::atoi stops at the colon, so "02:00:00" gives 2 and "01:00:00" gives 1. Two of the four
    // readings lie in that hour, such as 02:59 and the 02:00 after it.
    if (repeated >= 0) {
      EXPECT_EQ(day.hours[static_cast<std::size_t>(repeated)], 2u) << c.what;
    } else {
      EXPECT_EQ(day.hours[2], 0u) << c.what;
    }
    // The next calendar day is its own date, 23:00 of the change day or not.
    clock.reading = {DateText(day.date + 1), "00:00:01"};
    EXPECT_EQ(DateOfCall(clock, CallAt("00:00", true)), DateText(day.date + 1)) << c.what;
  }
}

TEST(DayHistoryAttributionTest, TheHourOfACallIsTheOneItsChartBandHolds) {
  // Every two-character start a call time can have, against the chart's bands.
  constexpr int kBandStarts[] = {0, 4, 8, 12, 16, 18, 20, 22, 24};
  // Runs through all 65,536 pairs of bytes, digits or not, so that the hour of a call and its
  // chart band cannot disagree on odd input. Band i runs from kBandStarts[i] up to but not
  // including the next start: 14:32 has hour 14 and lies in band 3, 12 to 15.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::string time{static_cast<char>(a), static_cast<char>(b), ':', '0', '0'};
      int hour = CallHour(time);
      ASSERT_GE(hour, 0);
      ASSERT_LE(hour, 23);
      std::size_t band = CallTimeBand(time);
      ASSERT_GE(hour, kBandStarts[band]) << time;
      ASSERT_LT(hour, kBandStarts[band + 1]) << time;
    }
  }
  EXPECT_EQ(CallHour("14:32"), 14);
  EXPECT_EQ(CallHour(" 9:05"), 9);
  // Too large an hour is held at 23 and letters give 0, so the result can index the 24 hours of a
  // day without a further check.
  EXPECT_EQ(CallHour("99:99"), 23);
  EXPECT_EQ(CallHour("ab:cd"), 0);
}

TEST(DayHistoryFoldTest, ACallCountsInItsDayHourAndNode) {
  DayHistory history;
  DayCall first = CallAt("14:32", false, 3);
  first.newCaller = true;
  FoldCall(history, Day("01-02-2025"), first, 30);
  DayCall local = CallAt("14:59", false, 0);
  local.local = true;
  FoldCall(history, Day("01-02-2025"), local, 30);
  // Nodes 1 to 32 have slots 0 to 31, and numbers outside that range, here 0 and 33, share the
  // slot at kHistoryNodes. Without it the nodes of a day would not add up to its calls, which
  // ReadDaysText takes for damage.
  FoldCall(history, Day("01-02-2025"), CallAt("09:00", false, 33), 30);
  FoldCall(history, Day("01-02-2025"), CallAt("23:10", false, 32), 30);

  ASSERT_EQ(history.days.size(), 1u);
  const DayFigures& day = history.days[0];
  EXPECT_EQ(day.calls, 4u);
  EXPECT_EQ(day.local, 1u);
  EXPECT_EQ(day.newCallers, 1u);
  EXPECT_EQ(day.hours[14], 2u);
  EXPECT_EQ(day.hours[9], 1u);
  EXPECT_EQ(day.hours[23], 1u);
  EXPECT_EQ(day.nodes[2], 1u);              // node 3
  EXPECT_EQ(day.nodes[31], 1u);             // node 32
  EXPECT_EQ(day.nodes[kHistoryNodes], 2u);  // node 0 and node 33
  EXPECT_EQ(history.callNumber, 4u);
  EXPECT_EQ(history.since, Day("01-02-2025"));
  EXPECT_EQ(history.record, (RecordDay{Day("01-02-2025"), 4}));
}

// A history of `calls[i]` calls on the i-th of `dates`.
DayHistory HistoryOf(const std::vector<std::pair<const char*, int>>& days, long keep) {
  DayHistory history;
  for (const auto& [date, calls] : days) {
    for (int i = 0; i < calls; ++i) FoldCall(history, Day(date), CallAt("12:00"), keep);
  }
  return history;
}

std::vector<std::string> Dates(const DayHistory& history) {
  std::vector<std::string> dates;
  for (const DayFigures& day : history.days) dates.push_back(DateText(day.date));
  return dates;
}

TEST(DayHistoryFoldTest, RetentionDropsExactlyTheOldestDatesAndTheRecordSurvives) {
  DayHistory history = HistoryOf({{"01-01-2025", 5}, {"01-02-2025", 1}, {"01-12-2025", 2}}, 3);
  // A gap of ten days is no line: only dates with calls are kept.
  EXPECT_EQ(Dates(history), (std::vector<std::string>{"01-01-2025", "01-02-2025", "01-12-2025"}));

  // A fourth date with room for three pushes out 01-01-2025. Its 5 calls remain as the record and
  // in the caller number, 5 + 1 + 2 + 1 = 9, since neither is worked out from the days still
  // listed.
  FoldCall(history, Day("01-13-2025"), CallAt("08:00"), 3);
  EXPECT_EQ(Dates(history), (std::vector<std::string>{"01-02-2025", "01-12-2025", "01-13-2025"}));
  EXPECT_EQ(history.record, (RecordDay{Day("01-01-2025"), 5}));
  EXPECT_EQ(history.callNumber, 9u);
  EXPECT_EQ(history.since, Day("01-01-2025"));

  // Through a save and a read the cut-off record and the caller number stay.
  DayHistory read = ReadDaysText(DaysFileText(history)).history;
  EXPECT_EQ(read, history);

  // A day equal to the record does not take it; one more call does.
  for (int i = 0; i < 4; ++i) FoldCall(history, Day("01-13-2025"), CallAt("08:00"), 3);
  // The one call from before the save and these four make 5, a tie, and the older record stands;
  // the next call makes 6.
  EXPECT_EQ(history.record, (RecordDay{Day("01-01-2025"), 5}));
  FoldCall(history, Day("01-13-2025"), CallAt("08:00"), 3);
  EXPECT_EQ(history.record, (RecordDay{Day("01-13-2025"), 6}));

  // A shorter HistoryDays cuts the surplus in one run.
  FoldCall(history, Day("01-14-2025"), CallAt("08:00"), 1);
  EXPECT_EQ(Dates(history), (std::vector<std::string>{"01-14-2025"}));
}

TEST(DayHistoryFoldTest, AClockSetBackKeepsTheLaterDateAndCountsToday) {
  DayHistory history = HistoryOf({{"06-01-2025", 2}, {"06-20-2025", 1}}, 3);
  FoldCall(history, Day("06-10-2025"), CallAt("10:00"), 3);
  EXPECT_EQ(Dates(history), (std::vector<std::string>{"06-01-2025", "06-10-2025", "06-20-2025"}));
  // Today is the oldest date once more are dropped; it stays, the later one too.
  FoldCall(history, Day("05-01-2025"), CallAt("10:00"), 2);
  // Four dates for two places: 06-01 and 06-10 go. The day being counted is kept although it is
  // the oldest, or the call just made would vanish.
  EXPECT_EQ(Dates(history), (std::vector<std::string>{"05-01-2025", "06-20-2025"}));
}

TEST(DayHistoryFoldTest, AFullCountStaysAndTheLineStillAddsUp) {
  DayHistory history = HistoryOf({{"01-01-2025", 1}}, 30);
  DayFigures& day = history.days[0];
  day.calls = kMostDayCount;
  day.hours = {};
  day.hours[12] = kMostDayCount;
  day.nodes = {};
  day.nodes[0] = kMostDayCount;
  history.callNumber = kMostCallNumber;
  DayHistory before = history;
  // The call at 03:00 on node 5 would land in an hour and a slot that still have room. If those
  // rose while the day's count stood still, the sums would differ and the line would be dropped as
  // damaged on the next read, so a full day takes nothing more.
  FoldCall(history, Day("01-01-2025"), CallAt("03:00", false, 5), 30);
  EXPECT_EQ(history.days, before.days);
  EXPECT_EQ(history.callNumber, kMostCallNumber);
  EXPECT_TRUE(ReadDaysText(DaysFileText(history)).damaged.empty());
}

TEST(DayHistoryFileTest, TheFileIsTheBoardLineThenOneLinePerDate) {
  DayHistory history;
  // A history without calls writes 00-00-0000 for both dates, and the seed for a new file is this
  // same text.
  EXPECT_EQ(DaysFileText(history), "Calls 0 since 00-00-0000 record 00-00-0000 0\r\n");
  EXPECT_EQ(DaysSeedText(), DaysFileText(history));
  DayCall call = CallAt("14:32", false, 2);
  call.local = true;
  FoldCall(history, Day("01-02-2025"), call, 30);
  // A day's line holds the date, calls, local calls and new callers, then 24 hours and 33 nodes,
  // the last node column being the shared one. The call at 14:32 is the fifteenth hour figure, and
  // node 2 the second node figure.
  EXPECT_EQ(DaysFileText(history),
            "Calls 1 since 01-02-2025 record 01-02-2025 1\r\n"
            "01-02-2025 1 1 0 | 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 |"
            " 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n");
}

TEST(DayHistoryFileTest, SavedHistoriesReadBackAsTheyWere) {
  std::mt19937 random(36);
  for (int round = 0; round < 200; ++round) {
    DayHistory history;
    int calls = static_cast<int>(random() % 200);
    DayNumber day = Day("12-20-2024");
    for (int i = 0; i < calls; ++i) {
      day += static_cast<DayNumber>(random() % 3);
      // Hours up to 29 and one-digit forms such as "5:00" occur here, as do nodes from -2 to 37,
      // on both sides of the range that has slots of its own.
      DayCall call = CallAt(std::to_string(random() % 30) + ":00", random() % 2 == 0,
                            static_cast<long>(random() % 40) - 2);
      call.local = random() % 4 == 0;
      call.newCaller = random() % 5 == 0;
      // The number of dates kept changes from call to call, 1 to 20, so histories cut by several
      // dates at once are saved and read back too.
      FoldCall(history, day, call, static_cast<long>(random() % 20) + 1);
    }
    DaysReading read = ReadDaysText(DaysFileText(history));
    ASSERT_TRUE(read.damaged.empty());
    ASSERT_EQ(read.history, history);
  }
}

TEST(DayHistoryFileTest, ADamagedLineIsDroppedAndNamedTheOthersStay) {
  // The cases below are cut from these two lines by position: characters 0 to 9 are the date,
  // character 11 is the count of calls, and from 16 on come the hours and nodes.
  const std::string good1 =
      "01-02-2025 1 0 1 | 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 |"
      " 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
  const std::string good2 =
      "01-04-2025 2 1 0 | 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 2 |"
      " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 2";
  // The tested line is the third of the file, between two sound ones. 40 calls and the record of 9
  // are far from what the days add up to, so they show that the board line is read and not worked
  // out anew.
  auto with = [&](std::string line) {
    return "Calls 40 since 12-01-2024 record 12-25-2024 9\r\n" + good1 + "\r\n" + line + "\r\n" +
           good2 + "\r\n";
  };
  struct Case {
    const char* what;
    std::string line;
    const char* reason;  // empty: the line is no damage
  } cases[] = {
      {"a count edited alone", good2.substr(0, 11) + "3" + good2.substr(12), "hours"},
      {"a letter in a count", "01-03-2025 1 0 x" + good1.substr(16), "a count"},
      {"a field missing", good1.substr(0, good1.size() - 2), "not a date, 3 counts"},
      {"no such date", "02-30-2025" + good1.substr(10), "not a date"},
      {"a date twice", good1, "a date listed before"},
      {"more local than calls", "01-03-2025 1 2 0" + good1.substr(16), "more local"},
      {"ten digits", "01-03-2025 1 0 0000000000" + good1.substr(16), "a count"},
      {"nodes not adding up", good1.substr(0, good1.size() - 1) + "1", "the nodes do not add up"},
      {"a line of 2000 bytes", std::string(2000, '1'), "longer than"},
      {"a blank line", "   ", ""},
      {"extra spaces and a tab", "01-03-2025  1 0\t1" + good1.substr(16), ""},
  };
  // The first case turns good2's 2 calls into 3 while its hours still add up to 2, so the sums
  // give the edit away. Ten zeros are refused as a count although they are worth 0, and a second
  // line for a date is dropped rather than added to the first.
  for (const Case& c : cases) {
    DaysReading read = ReadDaysText(with(c.line));
    EXPECT_EQ(read.history.callNumber, 40u) << c.what;
    EXPECT_EQ(read.history.record, (RecordDay{Day("12-25-2024"), 9})) << c.what;
    std::vector<std::string> dates = Dates(read.history);
    // An empty reason marks a line that reads without complaint, whether blank or spaced unevenly.
    if (std::string(c.reason).empty()) {
      EXPECT_TRUE(read.damaged.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(dates, (std::vector<std::string>{"01-02-2025", "01-04-2025"})) << c.what;
    ASSERT_EQ(read.damaged.size(), 1u) << c.what;
    EXPECT_EQ(read.damaged[0].line, 3u) << c.what;
    EXPECT_NE(read.damaged[0].reason.find(c.reason), std::string::npos)
        << c.what << ": " << read.damaged[0].reason;
    EXPECT_LE(read.damaged[0].start.size(), kDamagedLineShown) << c.what;
  }
  EXPECT_EQ(ReadDaysText(with("x")).damaged.at(0).file, "kstdays.txt");
  DamagedDayLine damaged{"kstdays.txt", 3, "a count is not a number", "01-03-2025 1 0 x"};
  EXPECT_EQ(DamagedDayLineWarning(damaged),
            "kstdays.txt line 3 dropped (a count is not a number): \"01-03-2025 1 0 x\"");
}

TEST(DayHistoryFileTest, ADamagedBoardLineIsRebuiltFromTheDays) {
  // Comes before day1 in the text, so the first date must come from sorting and not from the order
  // of the lines.
  const std::string day3 =
      "01-03-2025 3 0 0 | 0 0 0 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 |"
      " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 3";
  const std::string day1 =
      "01-01-2025 1 0 0 | 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 |"
      " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1";
  struct Case {
    const char* what;
    std::string text;
    std::size_t damaged;
    std::size_t days;
  } cases[] = {
      {"board line garbled", "Calls x since\r\n" + day3 + "\r\n" + day1 + "\r\n", 1, 2},
      {"board line deleted", day3 + "\r\n" + day1 + "\r\n", 1, 2},
      {"record without a date", "Calls 4 since 00-00-0000 record 00-00-0000 3\r\n" + day1, 1, 1},
      {"empty file", "", 0, 0},
  };
  for (const Case& c : cases) {
    DaysReading read = ReadDaysText(c.text);
    EXPECT_EQ(read.damaged.size(), c.damaged) << c.what;
    ASSERT_EQ(read.history.days.size(), c.days) << c.what;
    std::uint64_t sum = 0;
    for (const DayFigures& day : read.history.days) sum += day.calls;
    // Without a sound board line the caller number falls back to the sum of the days, 3 + 1 = 4 in
    // the first two cases. In the third it is 1, not the 4 written, because a board line that
    // fails in its record is not used in part.
    EXPECT_EQ(read.history.callNumber, sum) << c.what;
    if (c.days == 0) continue;
    EXPECT_EQ(read.history.since, read.history.days.front().date) << c.what;
    EXPECT_EQ(read.history.record.calls, c.days == 2 ? 3u : 1u) << c.what;
  }
}

TEST(DayHistoryFileTest, AByteOrderMarkAndACtrlZEndAsInTheOtherFiles) {
  DayHistory history = HistoryOf({{"01-01-2025", 2}, {"01-05-2025", 1}}, 30);
  std::string text = DaysFileText(history);
  // The three bytes of the mark are skipped and 0x1A ends the text, so what follows is neither
  // read nor listed as damage.
  DaysReading read = ReadDaysText("\xEF\xBB\xBF" + text + "\x1A" + "garbage after the end\r\n");
  EXPECT_TRUE(read.damaged.empty());
  EXPECT_EQ(read.history, history);
  // Lines out of date order are put in order, not dropped.
  std::size_t firstDay = text.find("\r\n") + 2;
  std::size_t secondDay = text.find("\r\n", firstDay) + 2;
  std::string swapped = text.substr(0, firstDay) + text.substr(secondDay) +
                        text.substr(firstDay, secondDay - firstDay);
  read = ReadDaysText(swapped);
  EXPECT_TRUE(read.damaged.empty());
  EXPECT_EQ(read.history, history);
}

}  // namespace
}  // namespace kst3x

namespace kst3x {
namespace {

const DayFiles kFiles{"DATA\\kstdays.txt", "DATA\\kst30day.txt"};

DaysUpdate Count(FakePlatform& fake, const DayCall& call, ClockReading now, long keep = 30) {
  return UpdateDayHistory(call, now, keep, kFiles, fake.fs);
}

TEST(DayHistoryUpdateTest, TheFirstCallOfADateMovesDaysTheOthersReplaceOneSmallFile) {
  FakePlatform fake;
  fake.fs.AddDirectory("DATA");
  DaysUpdate update = Count(fake, CallAt("14:32"), {"01-02-2025", "14:40:00"});
  // The order matters: kstdays.txt is replaced and its folder flushed before kst30day.txt is. A
  // stop in between leaves moved days in both files, while the other order could leave them in
  // neither.
  EXPECT_EQ(fake.fs.log, (std::vector<std::string>{
                             "open /board/DATA/kst30day.txt", "open /board/DATA/kstdays.txt",
                             "create /board/DATA/kstdays.txt", "open /board/DATA/kstdays.txt",
                             "replace /board/DATA/kstdays.txt", "flush folder /board/DATA",
                             "replace /board/DATA/kst30day.txt"}));
  EXPECT_TRUE(update.movedDays);
  EXPECT_EQ(update.day, Day("01-02-2025"));
  EXPECT_EQ(fake.fs.Content(kFiles.recent), DaysFileText(update.history));
  // kstdays.txt's board line holds the figures before the call that moved days.
  EXPECT_EQ(fake.fs.Content(kFiles.archive), DaysSeedText());
  EXPECT_EQ(update.history.callNumber, 1u);

  // Another call that day: kst30day.txt alone is read and replaced.
  fake.fs.log.clear();
  update = Count(fake, CallAt("15:00"), {"01-02-2025", "15:01:00"});
  // No folder flush and no look at kstdays.txt: within one date no day can leave the recent
  // window.
  EXPECT_EQ(fake.fs.log, (std::vector<std::string>{"open /board/DATA/kst30day.txt",
                                                   "replace /board/DATA/kst30day.txt"}));
  EXPECT_FALSE(update.movedDays);
  EXPECT_EQ(update.history.callNumber, 2u);

  // The next date, and one 40 days on: the day past the last 30 goes into kstdays.txt.
  update = Count(fake, CallAt("09:00"), {"01-03-2025", "09:01:00"});
  EXPECT_EQ(Dates(update.history), (std::vector<std::string>{"01-02-2025", "01-03-2025"}));
  update = Count(fake, CallAt("09:00"), {"02-12-2025", "09:01:00"});
  // Thirty days ending on 02-12-2025 begin on 01-14-2025, so both January dates leave the recent
  // file together.
  EXPECT_EQ(Dates(update.history), (std::vector<std::string>{"02-12-2025"}));
  EXPECT_EQ(Dates(ReadDaysText(fake.fs.Content(kFiles.archive)).history),
            (std::vector<std::string>{"01-02-2025", "01-03-2025"}));
  // Reads the two files as one history; the board line comes from kst30day.txt, which has the
  // later figures, 2 + 1 + 1 = 4 calls.
  DaysReading both = ReadDayHistory(fake.fs, kFiles);
  EXPECT_EQ(Dates(both.history),
            (std::vector<std::string>{"01-02-2025", "01-03-2025", "02-12-2025"}));
  EXPECT_EQ(both.history.callNumber, 4u);
  EXPECT_EQ(both.history.record, (RecordDay{Day("01-02-2025"), 2}));
  EXPECT_TRUE(both.damaged.empty());
}

TEST(DayHistoryUpdateTest, AOneFileHistoryIsTakenOverByItsFirstCall) {
  // kstdays.txt holding every date, the board line with them, and no kst30day.txt.
  DayHistory old;
  for (DayNumber day = Day("01-01-2015"); day <= Day("01-01-2025"); day += 1) {
    FoldCall(old, day, CallAt("10:00"), 3660);
  }
  FakePlatform fake;
  fake.fs.AddDirectory("DATA");
  fake.fs.AddFile(kFiles.archive, DaysFileText(old));
  DaysUpdate update = Count(fake, CallAt("11:00"), {"01-01-2025", "11:05:00"}, 3660);
  DayHistory model = old;
  FoldCall(model, Day("01-01-2025"), CallAt("11:00"), 3660);
  EXPECT_EQ(ReadDayHistory(fake.fs, kFiles).history, model);
  // The run hands back the recent days, 12-03-2024 to 01-01-2025; the older ones are found in
  // kstdays.txt alone.
  EXPECT_EQ(update.history.days.size(), 30u);
  EXPECT_EQ(FindDay(update.history, Day("01-01-2025"))->calls, 2u);
  EXPECT_TRUE(update.damaged.empty());
  fake.fs.log.clear();
  Count(fake, CallAt("12:00"), {"01-01-2025", "12:05:00"}, 3660);
  EXPECT_EQ(fake.fs.log.size(), 2u);
}

TEST(DayHistoryUpdateTest, DamagedLinesOfEitherFileAreListedOnceAndGoneFromTheNewFiles) {
  FakePlatform fake;
  fake.fs.AddDirectory("DATA");
  fake.fs.AddFile(kFiles.archive, DaysSeedText() + "01-01-2025 1 0 0 | broken\r\n");
  DaysUpdate update = Count(fake, CallAt("14:32"), {"01-02-2025", "14:40:00"});
  ASSERT_EQ(update.damaged.size(), 1u);
  EXPECT_EQ(update.damaged[0].line, 2u);
  EXPECT_EQ(update.damaged[0].file, "kstdays.txt");
  update = Count(fake, CallAt("14:33"), {"01-02-2025", "14:41:00"});
  // The first call rewrote kstdays.txt from what could be read, so the warning does not come back
  // with each later call.
  EXPECT_TRUE(update.damaged.empty());
  EXPECT_EQ(update.history.days.size(), 1u);

  fake.fs.AddFile(kFiles.recent, fake.fs.Content(kFiles.recent) + "garbage\r\n");
  update = Count(fake, CallAt("14:34"), {"01-02-2025", "14:42:00"});
  ASSERT_EQ(update.damaged.size(), 1u);
  EXPECT_EQ(update.damaged[0].file, "kst30day.txt");
  EXPECT_EQ(FindDay(update.history, Day("01-02-2025"))->calls, 3u);
  EXPECT_TRUE(Count(fake, CallAt("14:35"), {"01-02-2025", "14:43:00"}).damaged.empty());

  // A kst30day.txt whose board line is gone takes kstdays.txt's, its record raised by its days.
  std::string recent = fake.fs.Content(kFiles.recent);
  fake.fs.AddFile(kFiles.recent, recent.substr(recent.find("\r\n") + 2));
  update = Count(fake, CallAt("14:36"), {"01-02-2025", "14:44:00"});
  EXPECT_EQ(update.damaged.size(), 1u);
  // The day's own line still holds 4 calls and this one makes 5, more than the record kept in
  // kstdays.txt, so the day takes the record.
  EXPECT_EQ(update.history.record, (RecordDay{Day("01-02-2025"), 5}));
  EXPECT_EQ(update.history.callNumber, 1u);  // kstdays.txt's 0, from before the day's first call
}

TEST(DayHistoryUpdateTest, AFileThatWillNotOpenIsNeitherSeededNorReplaced) {
  FakePlatform fake;
  fake.fs.AddDirectory("DATA");
  // EACCES says that access was refused, not that there is no such file. Taking it for a missing
  // file would put a fresh seed over the history, so the run has to fail instead.
  fake.fs.faults.push_back({FsOp::Open, 2, false, EACCES});
  EXPECT_THROW(Count(fake, CallAt("14:32"), {"01-02-2025", "14:40:00"}), Failure);
  EXPECT_FALSE(fake.fs.Exists(kFiles.archive));
  EXPECT_FALSE(fake.fs.Exists(kFiles.recent));
  // A clock that gives no date counts nothing and touches nothing.
  FakePlatform other;
  // With neither date nor time read there is no day to count on, so UpdateDayHistory returns
  // before its first file operation.
  DaysUpdate update = Count(other, CallAt("14:32"), {"", ""});
  EXPECT_FALSE(update.day);
  EXPECT_TRUE(other.fs.log.empty());
  EXPECT_TRUE(ReadDayHistory(other.fs, kFiles).history.days.empty());
}

}  // namespace
}  // namespace kst3x

namespace kst3x {
namespace {

TEST(DayHistoryUpdateTest, TwoFilesHoldWhatOneFileWouldHoldAndAMoveCutShortLosesNoDay) {
  // Against a model: one history in memory, each call folded in. A board
  // starts from a one-file kstdays.txt as written or as a person left it;
  // then calls go on over days, sometimes the same day, sometimes a clock set
  // back. After every call both files read as the model; after every move,
  // a kst30day.txt left as it was (a crash between the two replacements)
  // reads as the model before the call, save the days the move cut.
  std::mt19937 random(3660);
  for (int round = 0; round < 150; ++round) {
    DayHistory start;
    DayNumber day = Day("01-01-2024");
    int dates = static_cast<int>(random() % 60);
    // Limits of 1 to 70 dates fall on both sides of the 30-day recent window, so a limit may cut
    // days from kst30day.txt as well as from kstdays.txt.
    long keep = 1 + static_cast<long>(random() % 70);
    for (int i = 0; i < dates; ++i) {
      day += 1 + static_cast<DayNumber>(random() % 3);
      for (int calls = 1 + static_cast<int>(random() % 3); calls > 0; --calls) {
        FoldCall(start, day, CallAt(std::to_string(random() % 24) + ":00", false, 1), keep);
      }
    }
    std::string text = DaysFileText(start);
    std::string shape = "as written";
    switch (random() % 5) {
      case 0:
        if (text.size() > 2) text.pop_back();  // a last line ended by LF alone
        shape = "LF at the end";
        break;
      case 1:
        text += "   \r\n";
        shape = "a blank line";
        break;
      case 2:
        // A date with 0 calls after much later ones: its sums agree, so it is a sound line, merely
        // out of place.
        text +=
            "01-01-2020 0 0 0 | 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 |"
            " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n";
        shape = "a date out of order";
        break;
      default:
        break;
    }
    FakePlatform fake;
    fake.fs.AddDirectory("DATA");
    fake.fs.AddFile(kFiles.archive, text);
    // Read from the text rather than copied from `start`, because the line for 01-01-2020 may have
    // added a date that `start` lacks.
    DayHistory model = ReadDaysText(text).history;
    for (int call = 0; call < 12; ++call) {
      SCOPED_TRACE(shape + ", round " + std::to_string(round) + ", call " + std::to_string(call));
      switch (random() % 6) {
        case 0:
        case 1:
          break;  // the same day
        case 2:
          day += 1;
          break;
        case 3:
          day += 1 + static_cast<DayNumber>(random() % 50);
          break;
        case 4:
          // Going back 0 to 39 days can leave dates later than today in the history, which then
          // belong in kstdays.txt.
          day -= static_cast<DayNumber>(random() % 40);  // a clock set back
          break;
        default:
          day += 2;
      }
      DayCall dayCall = CallAt(std::to_string(random() % 24) + ":30", false, 2);
      // Taken before the run, for the crash played out below; the first call of a round has no
      // recent file yet.
      std::string recentBefore = fake.fs.Content(kFiles.recent);
      bool hadRecent = fake.fs.Exists(kFiles.recent);
      DayHistory modelBefore = model;
      fake.fs.log.clear();
      DaysUpdate update = Count(fake, dayCall, {DateText(day), "12:00:00"}, keep);
      std::vector<std::string> log = fake.fs.log;
      FoldCall(model, day, dayCall, keep);
      DaysReading both = ReadDayHistory(fake.fs, kFiles);
      ASSERT_TRUE(both.damaged.empty());
      ASSERT_EQ(both.history, model);
      DayHistory recent = model;
      // The recent file covers kRecentDays days with today as the last, hence the - 1. Dates after
      // today are left out too, as they arise from a clock set back.
      std::erase_if(recent.days, [day](const DayFigures& d) {
        return d.date < day - (kRecentDays - 1) || d.date > day;
      });
      ASSERT_EQ(update.history, recent);
      ASSERT_EQ(fake.fs.Content(kFiles.recent), DaysFileText(recent));
      if (call == 0 && shape == "as written") {
        // A file as written is read once, never again for a whole rewrite.
        EXPECT_EQ(std::count(log.begin(), log.end(), "open /board/DATA/kstdays.txt"), 1);
      }
      // Needs a kst30day.txt from an earlier call: without one there is no old state for a crash
      // to leave behind.
      if (update.movedDays && hadRecent) {
        FakePlatform crashed;
        crashed.fs.AddDirectory("DATA");
        crashed.fs.AddFile(kFiles.archive, fake.fs.Content(kFiles.archive));
        // The new kstdays.txt beside the old kst30day.txt is the state after the first
        // replacement. Days moved then stand in both files and must be read once, not summed.
        crashed.fs.AddFile(kFiles.recent, recentBefore);
        // Each day holds what it held; only the days cut may be gone.
        DayHistory left = ReadDayHistory(crashed.fs, kFiles).history;
        for (const DayFigures& figures : left.days) {
          const DayFigures* was = FindDay(modelBefore, figures.date);
          ASSERT_TRUE(was != nullptr && *was == figures) << DateText(figures.date);
        }
        for (const DayFigures& figures : modelBefore.days) {
          // Days missing from `model` were cut by the limit in this same call, so they may be gone
          // already.
          if (FindDay(model, figures.date)) {
            ASSERT_TRUE(FindDay(left, figures.date));
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kst3x
