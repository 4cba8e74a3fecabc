// The system's clock in real time zones: across both clock changes of a
// year in a zone of Europe and one of America, a day stays one date, of 23
// or 25 hours, and the history by day counts it so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/posix_platform.h"
#include "stats/day_history.h"

namespace kst3x {
namespace {

// Sets TZ for the test's length, restoring it after.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* was = std::getenv("TZ")) was_ = was;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (was_) {
      ::setenv("TZ", was_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> was_;
};

TEST(PosixClockTest, ADayOfAClockChangeIsOneDateOf23Or25Hours) {
  struct Case {
    const char* zone;
    const char* date;      // the day of the change, local
    std::int64_t utcFrom;  // an instant on the day before, 12:00 UTC
    int hours;
    int hourTwiceOrNever;
  } cases[] = {
      {"Europe/Berlin", "03-30-2025", 1743249600, 23, 2},
      {"Europe/Berlin", "10-26-2025", 1761393600, 25, 2},
      {"America/New_York", "03-09-2025", 1741435200, 23, 2},
      {"America/New_York", "11-02-2025", 1761998400, 25, 1},
  };
  for (const Case& c : cases) {
    if (!std::filesystem::exists(std::string("/usr/share/zoneinfo/") + c.zone)) {
      GTEST_SKIP() << "no time zone data for " << c.zone;
    }
    ZoneScope zone(c.zone);
    // A call every five minutes for two days, each counted at its own time.
    DayHistory history;
    int readings = 0;
    std::set<std::string> times;
    for (std::int64_t t = c.utcFrom; t < c.utcFrom + 2 * 86400; t += 300) {
      ClockReading now = LocalReading(t);
      if (now.date != c.date) continue;
      ++readings;
      times.insert(now.time);
      DayCall call;
      call.callTime = now.time.substr(0, 5);
      call.timeOfThisCall = true;
      std::optional<DayNumber> day = DayOfCall(now, call);
      ASSERT_TRUE(day) << c.zone;
      FoldCall(history, *day, call, 30);
    }
    EXPECT_EQ(readings, c.hours * 12) << c.zone << " " << c.date;
    ASSERT_EQ(history.days.size(), 1u) << c.zone;
    const DayFigures& day = history.days[0];
    EXPECT_EQ(DateText(day.date), c.date);
    EXPECT_EQ(day.calls, static_cast<std::uint32_t>(c.hours * 12));
    std::size_t hour = static_cast<std::size_t>(c.hourTwiceOrNever);
    EXPECT_EQ(day.hours[hour], c.hours == 25 ? 24u : 0u) << c.zone << " " << c.date;
    // The repeated hour's readings repeat too; the others are each seen once.
    EXPECT_EQ(times.size(), static_cast<std::size_t>(c.hours == 25 ? 24 * 12 : 23 * 12));
  }
}

}  // namespace
}  // namespace kst3x
