// The caller log and the top tens by period in whole runs on the fake
// platform: what a call logs and gains, a rerun of the same drop file, a
// run stopped between the log and the period files, retention at a new
// date, the period bulletins and the warnings.
#include <gtest/gtest.h>

#include <cerrno>

#include "run/analyzer.h"
#include "stats/call_periods.h"
#include "support/board.h"

namespace kst3x {
namespace {

const char* const kLog = "DATA\\kstlog.txt";
const char* const kWeek = "DATA\\kstweek.txt";
const char* const kTotals = "DATA\\ksttots.txt";

void AddPeriodBoard(FakePlatform& fake, const std::vector<std::string>& options) {
  AddBoard(fake.fs);
  std::vector<std::string> lines = BoardSettingsLines();
  lines.insert(lines.end(), options.begin(), options.end());
  fake.fs.AddFile("kst3x.cfg", DosLines(lines));
}

// Only fields 16 and 52 vary between the calls of these tests; the other totals stay as
// RemoteCaller gives them, which is why the last four figures of an expected gain are 0.
std::map<int, std::string> Totals(const std::string& name, int calls, int messages) {
  std::map<int, std::string> drop = RemoteCaller(name);
  drop[16] = std::to_string(calls);
  drop[52] = std::to_string(messages);
  return drop;
}

// Returns the exit status of the run. Clock and drop file stay as set here, so a bare RunAnalyzer
// afterwards is a rerun of this same call.
int CallAt(FakePlatform& fake, const std::map<int, std::string>& drop, ClockReading at) {
  fake.clock.reading = std::move(at);
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(drop));
  return RunAnalyzer({}, fake.platform);
}

// Reads the log line by line, each ended by CR LF, so the tests call it only after a run has
// dropped any torn last line. A line that does not parse fails the test, but the walk goes on to
// show the rest.
std::vector<LoggedCall> LogOf(const FakePlatform& fake) {
  std::vector<LoggedCall> calls;
  std::string text = fake.fs.Content(kLog);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    std::optional<LoggedCall> call = ParseLogLine(std::string_view(text).substr(at, end - at));
    EXPECT_TRUE(call) << text.substr(at, end - at);
    if (call) calls.push_back(*call);
    at = end + 2;
  }
  return calls;
}

// Matches the start of the name and takes the first hit. A missing caller fails the test without
// ending it, and the empty result lets the caller's own comparison run.
PeriodCaller WeekOf(const FakePlatform& fake, const std::string& name) {
  for (const PeriodCaller& caller : ParsePeriodFile(fake.fs.Content(kWeek)).callers) {
    if (caller.name.starts_with(name)) return caller;
  }
  ADD_FAILURE() << name << " not in the week";
  return {};
}

// The two PeriodBulletin lines differ in case and spacing on purpose: the first test finds both
// bulletins written, so neither matters to the reader of the options.
const std::vector<std::string> kOptions = {"CallLog = 40", "Periods = week, month, year",
                                           "WeekStart = sunday",
                                           "PeriodBulletin week callers = BULL\\WEEK.BBS",
                                           "PeriodBulletin MONTH   Messages = BULL\\MONTHMSG.BBS"};

TEST(PeriodRunTest, CallsGainOverTheLatestTotalsAndTheBulletinsShowThePeriod) {
  FakePlatform fake;
  AddPeriodBoard(fake, kOptions);
  // A first sighting of a caller with a long life: one call, no messages.
  ASSERT_EQ(CallAt(fake, Totals("ANNE", 500, 90), {"01-06-2024", "23:40:00"}), 0)
      << fake.console.err;
  ASSERT_EQ(CallAt(fake, Totals("ANNE", 502, 95), {"01-06-2024", "23:59:00"}), 0);
  // The first sighting counts 1 call and 0 messages, whatever the totals say; the second adds 502
  // - 500 = 2 calls and 95 - 90 = 5 messages.
  EXPECT_EQ(WeekOf(fake, "ANNE").gain, (CallTotals{3, 5, 0, 0, 0, 0}));
  ASSERT_EQ(CallAt(fake, Totals("BERT", 7, 1), {"01-07-2024", "10:00:00"}), 0);
  ASSERT_EQ(LogOf(fake).size(), 3u);
  EXPECT_EQ(DateText(LogOf(fake)[2].date), "01-07-2024");

  std::string week = fake.fs.Content("BULL\\WEEK.BBS");
  EXPECT_NE(week.find("Top 10 Callers This Week as of 01-07-24"), std::string::npos) << week;
  EXPECT_NE(week.find("New generation"), std::string::npos);
  std::string month = fake.fs.Content("BULL\\MONTHMSG.BBS");
  EXPECT_NE(month.find("Top 10 Message Writers This Month as of"), std::string::npos);

  // Sunday the 7th starts the week under WeekStart = sunday: Anne's Saturday
  // calls are last week's, but this month's.
  ASSERT_EQ(CallAt(fake, Totals("ANNE", 503, 95), {"01-07-2024", "11:00:00"}), 0);
  // The new week starts from nothing, yet the gain is still taken over Saturday's total: 503 - 502
  // = 1, not a first sighting's figure by luck of a fresh file.
  EXPECT_EQ(WeekOf(fake, "ANNE").gain.calls, 1u);
  PeriodFigures monthFigures = ParsePeriodFile(fake.fs.Content("DATA\\kstmonth.txt"));
  // The month runs on through the Sunday: 1 + 2 + 1 = 4 calls and 0 + 5 + 0 = 5 messages.
  EXPECT_EQ(monthFigures.callers[0].gain, (CallTotals{4, 5, 0, 0, 0, 0}));
}

TEST(PeriodRunTest, ARerunOfTheSameDropFileLogsAndGainsNothing) {
  FakePlatform fake;
  AddPeriodBoard(fake, kOptions);
  ASSERT_EQ(CallAt(fake, Totals("ANNE", 10, 1), {"03-01-2024", "10:00:00"}), 0);
  ASSERT_EQ(CallAt(fake, Totals("ANNE", 12, 1), {"03-01-2024", "11:00:00"}), 0);
  std::string week = fake.fs.Content(kWeek);
  ASSERT_EQ(RunAnalyzer({}, fake.platform), 0) << fake.console.err;
  EXPECT_EQ(LogOf(fake).size(), 2u);
  // The whole file is compared, so a gain for anyone, not only for ANNE, would show.
  EXPECT_EQ(fake.fs.Content(kWeek), week);
}

// A run stopped after the log took the line, before the period files or the
// latest totals did: the rerun counts the call in each file once.
TEST(PeriodRunTest, ARunStoppedBetweenTheLogAndThePeriodsIsCountedOnceByItsRerun) {
  // Each name stops the run at another file. One written before the stop must not gain again in
  // the rerun, and one not yet written must still get its gain.
  for (const char* stopAt : {"kstweek.txt", "kstyear.txt", "ksttots.txt"}) {
    SCOPED_TRACE(stopAt);
    FakePlatform fake;
    AddPeriodBoard(fake, kOptions);
    ASSERT_EQ(CallAt(fake, Totals("ANNE", 10, 1), {"03-01-2024", "10:00:00"}), 0);
    // Just before an operation other than an open touches the chosen file, this arms a fault for
    // the next operation of that kind, which is the one about to happen. Opens pass.
    fake.fs.beforeOperation = [&fake, stopAt](FsOp op, const std::string& key) {
      if (op != FsOp::Open && key.find(stopAt) != std::string::npos) {
        fake.fs.faults.push_back({op, fake.fs.OperationCount(op) + 1, false, EIO});
      }
    };
    EXPECT_NE(CallAt(fake, Totals("ANNE", 14, 3), {"03-01-2024", "11:00:00"}), 0);
    // Both go before the rerun: the hook would arm a new fault, and a fault left over could strike
    // an unrelated file.
    fake.fs.beforeOperation = nullptr;
    fake.fs.faults.clear();
    ASSERT_EQ(RunAnalyzer({}, fake.platform), 0) << fake.console.err;
    EXPECT_EQ(LogOf(fake).size(), 2u);
    // 1 for the first sighting plus 14 - 10 = 4 calls, and 3 - 1 = 2 messages. A call counted
    // twice or lost in the rerun would change these.
    EXPECT_EQ(WeekOf(fake, "ANNE").gain, (CallTotals{5, 2, 0, 0, 0, 0}));
    PeriodFigures year = ParsePeriodFile(fake.fs.Content("DATA\\kstyear.txt"));
    EXPECT_EQ(year.callers[0].gain, (CallTotals{5, 2, 0, 0, 0, 0}));
  }
}

// A call of a date the log has already puts its line at the end in one
// append, flushed before the run goes on; only a torn last line makes it
// rewrite the log, the line dropped.
TEST(PeriodRunTest, ACallAppendsItsLineFlushedAndATornLineIsMendedByAReplacement) {
  FakePlatform fake;
  AddPeriodBoard(fake, kOptions);
  ASSERT_EQ(CallAt(fake, Totals("ANNE", 10, 1), {"03-01-2024", "10:00:00"}), 0);
  const std::string key = fake.fs.Key(kLog);
  std::vector<std::string> seenUnflushed;
  // Notes a file whose appended bytes are still unflushed when the hook runs; together with the
  // empty set after the run, this shows that a flush followed the append.
  fake.fs.beforeAppendFlush = [&](const std::string& appended) {
    if (fake.fs.unflushed.count(appended)) seenUnflushed.push_back(appended);
  };
  // Gives the operations on the caller log since the last time it was asked, opens left out, and
  // empties the record so that the next answer covers one run only.
  auto logWrites = [&] {
    std::vector<std::string> writes;
    for (const std::string& entry : fake.fs.log) {
      if (entry.ends_with(key) && !entry.starts_with("open")) writes.push_back(entry);
    }
    fake.fs.log.clear();
    return writes;
  };
  // Throws away what ANNE's call wrote.
  logWrites();
  ASSERT_EQ(CallAt(fake, Totals("BERT", 10, 1), {"03-01-2024", "11:00:00"}), 0);
  EXPECT_EQ(logWrites(), std::vector<std::string>{"append " + key});
  EXPECT_EQ(seenUnflushed, std::vector<std::string>{key});
  EXPECT_TRUE(fake.fs.unflushed.empty());

  fake.fs.AddFile(kLog, fake.fs.Content(kLog) + "03-01-2024 11:3");
  ASSERT_EQ(CallAt(fake, Totals("CLEM", 10, 1), {"03-01-2024", "12:00:00"}), 0);
  // A single replacement both drops the torn line and adds CLEM's; no append comes before or after
  // it.
  EXPECT_EQ(logWrites(), std::vector<std::string>{"replace " + key});
  std::vector<LoggedCall> log = LogOf(fake);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[2].name.starts_with("CLEM"));
}

TEST(PeriodRunTest, AtANewDateTheOldLinesGoAndATornLastLineIsDropped) {
  FakePlatform fake;
  AddPeriodBoard(fake, {"CallLog = 3"});
  ASSERT_EQ(CallAt(fake, Totals("ANNE", 10, 1), {"03-01-2024", "10:00:00"}), 0);
  ASSERT_EQ(CallAt(fake, Totals("BERT", 10, 1), {"03-02-2024", "10:00:00"}), 0);
  fake.fs.AddFile(kLog, fake.fs.Content(kLog) + "03-02-2024 10:0");
  ASSERT_EQ(CallAt(fake, Totals("CLEM", 10, 1), {"03-04-2024", "10:00:00"}), 0);
  std::vector<LoggedCall> log = LogOf(fake);
  // With 3 days kept, March 4 reaches back to March 2: ANNE's line of the 1st goes, BERT's stays,
  // and the torn line is not counted.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].name.starts_with("BERT"));
  EXPECT_TRUE(log[1].name.starts_with("CLEM"));
  // The latest totals keep every caller, whatever the log keeps.
  EXPECT_EQ(ParseLatestTotals(fake.fs.Content(kTotals)).callers.size(), 3u);
}

TEST(PeriodRunTest, ATotalThatWentDownAndAShortLogAreWarnedOf) {
  FakePlatform fake;
  AddPeriodBoard(fake, {"CallLog = 20", "Periods = week, month"});
  ASSERT_EQ(CallAt(fake, Totals("ANNE", 10, 5), {"03-01-2024", "10:00:00"}), 0);
  // The whole of standard error is compared, so the week, which fits in 20 days, must bring no
  // warning of its own.
  EXPECT_EQ(fake.console.err,
            "kst3x: warning: kst3x.cfg line 12: CallLog = 20 keeps fewer days than a month of"
            " Periods (kst3x.cfg line 13) may span, 31; the log then lacks the period's first"
            " calls\n");
  fake.console.err.clear();
  ASSERT_EQ(CallAt(fake, Totals("ANNE", 2, 6), {"03-01-2024", "11:00:00"}), 0);
  EXPECT_NE(fake.console.err.find("kst3x: warning: a total of ANNE is below the one logged last"),
            std::string::npos)
      << fake.console.err;
  // The calls fell from 10 to 2 and add nothing, leaving the first sighting's 1; the messages
  // still gain 6 - 5 = 1. One falling total neither subtracts nor spoils the others.
  EXPECT_EQ(WeekOf(fake, "ANNE").gain, (CallTotals{1, 1, 0, 0, 0, 0}));
}

TEST(PeriodRunTest, TheJsonFileHasThePeriodsAndTheDatesOfTheLastTen) {
  FakePlatform fake;
  AddBoard(fake.fs);
  std::vector<std::string> lines = BoardSettingsLines();
  // Two calls before the log began, then two logged ones.
  lines.push_back("Formats = json");
  fake.fs.AddFile("kst3x.cfg", DosLines(lines));
  // This run has no CallLog yet, so the call enters the last ten with no logged date; its row is
  // later shown with a null date.
  ASSERT_EQ(CallAt(fake, Totals("ANNE", 10, 1), {"02-28-2024", "10:00:00"}), 0);
  lines.push_back("CallLog = 400");
  lines.push_back("Periods = year, month");
  fake.fs.AddFile("kst3x.cfg", DosLines(lines));
  std::map<int, std::string> bert = Totals("BERT", 3, 0);
  bert[45] = "09:15";
  ASSERT_EQ(CallAt(fake, bert, {"02-29-2024", "10:00:00"}), 0) << fake.console.err;
  ASSERT_EQ(CallAt(fake, Totals("ANNE", 12, 4), {"03-01-2024", "10:00:00"}), 0);
  std::string json = fake.fs.Content("BULL\\kst3x.json");
  EXPECT_NE(json.find("\"speed\": \"38400\", \"date\": \"2024-03-01\"}"), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"speed\": \"38400\", \"date\": \"2024-02-29\"}"), std::string::npos);
  EXPECT_NE(json.find("\"speed\": \"38400\", \"date\": null}"), std::string::npos);
  // The month comes first though the option names the year first, and ANNE leads it because BERT's
  // call of February 29 lies outside March.
  std::size_t periods = json.find(
      "\"periods\": {\n    \"month\": {\"start\": \"2024-03-01\", "
      "\"end\": \"2024-03-31\",\n      \"callers\": [\n        "
      "{\"name\": \"ANNE\"");
  EXPECT_NE(periods, std::string::npos) << json;
  EXPECT_NE(json.find("\"year\": {\"start\": \"2024-01-01\", \"end\": \"2024-12-31\""),
            std::string::npos);
}

// Three settings that cannot be met: periods without a log, a bulletin for a year that no Periods
// line asks for, and a bulletin of "visitors". Each must fail before the call is logged.
TEST(PeriodRunTest, OptionLinesThatCannotWorkStopTheRun) {
  for (std::vector<std::string> options :
       {std::vector<std::string>{"Periods = week"},
        std::vector<std::string>{"CallLog = 9", "PeriodBulletin year uploads = BULL\\Y.BBS"},
        std::vector<std::string>{"CallLog = 9", "Periods = week",
                                 "PeriodBulletin week visitors = BULL\\Y.BBS"}}) {
    FakePlatform fake;
    AddPeriodBoard(fake, options);
    EXPECT_EQ(CallAt(fake, Totals("ANNE", 10, 5), {"03-01-2024", "10:00:00"}), 255);
    EXPECT_FALSE(fake.fs.Exists(kLog));
  }
}

}  // namespace
}  // namespace kst3x
