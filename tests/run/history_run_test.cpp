// The history by day in whole runs on the fake platform: where the call's
// day comes from under each CallTime, what a call adds, the bulletin with
// its twins and page, the JSON keys, /RT, damaged lines and the dry run.
#include <gtest/gtest.h>

#include "run/analyzer.h"
#include "stats/day_history.h"
#include "support/board.h"

namespace kst3x {
namespace {

// One history is kept in two files: a call is counted in kst30day.txt, and the first call of a new
// date moves days that are too old for it into kstdays.txt. A test that reads or compares the
// history therefore has to take both.
const char* const kDays = "DATA\\kstdays.txt";
const char* const kRecent = "DATA\\kst30day.txt";

// The options go after the stock board lines in kst3x.cfg. This has to come before CallAt, whose
// run reads its settings from that file.
void AddHistoryBoard(FakePlatform& fake, const std::vector<std::string>& options) {
  AddBoard(fake.fs);
  std::vector<std::string> lines = BoardSettingsLines();
  lines.insert(lines.end(), options.begin(), options.end());
  fake.fs.AddFile("kst3x.cfg", DosLines(lines));
}

// Sets the clock and the drop file, then makes a whole run and returns its exit status. Files and
// console text stay in `fake` from call to call, so later calls build on earlier ones, and a test
// that compares console.err exactly clears it first.
int CallAt(FakePlatform& fake, std::map<int, std::string> drop, ClockReading at,
           std::vector<std::string> args = {}) {
  fake.clock.reading = std::move(at);
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(drop));
  return RunAnalyzer(args, fake.platform);
}

// Reads the history back from the saved files and not from the run's output. A line still damaged
// there fails the test, so calling this after a damaged line was planted also proves that the run
// removed it.
DayHistory HistoryOf(FakePlatform& fake) {
  DaysReading read = ReadDayHistory(fake.fs, {kDays, kRecent});
  EXPECT_TRUE(read.damaged.empty());
  return read.history;
}

TEST(HistoryRunTest, A2358CallCountedAt0003FindsItsDayUnderEachCallTime) {
  struct Case {
    const char* callTime;
    const char* expected;
  } cases[] = {
      {"line45", "03-15-2025"},  // line 45 may be the previous call's: the run's date
      {"line44", "03-14-2025"},
      {"clock", "03-15-2025"},  // the clock reads 00:03: the call's own time is after midnight
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AddHistoryBoard(fake, {"HistoryDays = 30", std::string("CallTime = ") + c.callTime});
    std::map<int, std::string> caller = RemoteCaller();
    // Both lines carry the same 23:58, so the CallTime option alone decides the day. With line44,
    // 23:58 is later than the clock's 00:03 on 03-15, so the call must have begun the day before,
    // 03-14.
    caller[44] = "23:58";
    caller[45] = "23:58";
    ASSERT_EQ(CallAt(fake, caller, {"03-15-2025", "00:03:10"}), 0) << fake.console.err;
    DayHistory history = HistoryOf(fake);
    ASSERT_EQ(history.days.size(), 1u) << c.callTime;
    EXPECT_EQ(DateText(history.days[0].date), c.expected) << c.callTime;
  }
  // The clock read on both sides of midnight: the call's time at 23:59:59,
  // the day's date a moment later.
  FakePlatform fake;
  AddHistoryBoard(fake, {"HistoryDays = 30", "CallTime = clock"});
  fake.clock.reading = {"03-14-2025", "23:59:59"};
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
  // The second open of ksttimes.txt is the real run's, after its forecast's.
  int opens = 0;
  // The counter moves only on opens of ksttimes.txt, because the tests before it short-circuit,
  // and the clock is changed once, when it reaches 2. The run then holds a call time of 23:59:59
  // against a clock at 00:00:00 on 03-15, and must still count the call on 03-14.
  fake.fs.beforeOperation = [&fake, &opens](FsOp op, const std::string& key) {
    if (op == FsOp::Open && key.ends_with("ksttimes.txt") && ++opens == 2) {
      fake.clock.reading = {"03-15-2025", "00:00:00"};
    }
  };
  ASSERT_EQ(RunAnalyzer({}, fake.platform), 0) << fake.console.err;
  EXPECT_EQ(DateText(HistoryOf(fake).days[0].date), "03-14-2025");
}

TEST(HistoryRunTest, EachCountedCallAddsToItsDayRankedOrNot) {
  FakePlatform fake;
  AddHistoryBoard(fake, {"HistoryDays = 30"});
  std::map<int, std::string> newcomer = RemoteCaller("MARY JONES");
  newcomer[16] = "1";
  newcomer[4] = "3";
  newcomer[45] = "14:32";
  ASSERT_EQ(CallAt(fake, newcomer, {"01-02-2025", "14:40:00"}), 0);
  std::map<int, std::string> local = RemoteCaller("SYSOP");
  local[2] = "0";
  local[4] = "1";
  local[45] = " 9:05";
  ASSERT_EQ(CallAt(fake, local, {"01-02-2025", "15:00:00"}), 0);
  std::map<int, std::string> later = RemoteCaller();
  // Node 64 is beyond the nodes that have a slot of their own, so it is counted in the last slot,
  // nodes[kHistoryNodes].
  later[4] = "64";
  // Drops the entries of the first two calls, as the search below takes the first match and would
  // otherwise find their saves.
  fake.fs.log.clear();
  ASSERT_EQ(CallAt(fake, later, {"01-03-2025", "21:31:00"}), 0);

  DayHistory history = HistoryOf(fake);
  ASSERT_EQ(history.days.size(), 2u);
  const DayFigures& first = history.days[0];
  EXPECT_EQ(first.calls, 2u);
  EXPECT_EQ(first.local, 1u);
  EXPECT_EQ(first.newCallers, 1u);
  EXPECT_EQ(first.hours[14], 1u);
  EXPECT_EQ(first.hours[9], 1u);
  EXPECT_EQ(first.nodes[2], 1u);
  EXPECT_EQ(first.nodes[0], 1u);
  EXPECT_EQ(history.days[1].nodes[kHistoryNodes], 1u);
  EXPECT_EQ(history.days[1].hours[21], 1u);
  EXPECT_EQ(history.callNumber, 3u);
  // The record stays with 01-02, which has two calls against one on 01-03, while the caller number
  // runs on across dates to 3.
  EXPECT_EQ(history.record, (RecordDay{ParseDate("01-02-2025"), 2}));
  // Saved right after ksttimes.txt, before the bulletins: at a new date
  // kstdays.txt, the folder flushed, then kst30day.txt.
  std::vector<std::string>& log = fake.fs.log;
  // An entry that was not logged gives the log's length. The three different offsets below cannot
  // all match then, so a missing step fails the test just as a wrong order does.
  auto at = [&log](const std::string& entry) {
    return std::find(log.begin(), log.end(), entry) - log.begin();
  };
  auto times = at("replace /board/DATA/ksttimes.txt");
  // The order matters when a run stops halfway: days leaving kst30day.txt must already be on disk
  // in kstdays.txt before the file that held them is replaced.
  EXPECT_EQ(at("replace /board/DATA/kstdays.txt"), times + 3);
  EXPECT_EQ(at("flush folder /board/DATA through the lock"), times + 4);
  EXPECT_EQ(at("replace /board/DATA/kst30day.txt"), times + 5);
}

TEST(HistoryRunTest, TheBulletinComesWithItsTwinsPageIndexAndJson) {
  FakePlatform fake;
  AddHistoryBoard(fake, {"HistoryDays = 30", "DaysBulletin = BULL\\DAYS.BBS",
                         "Formats = ans, asc, html, json"});
  ASSERT_EQ(CallAt(fake, RemoteCaller(), {"01-02-2025", "21:40:00"}), 0) << fake.console.err;
  std::string bulletin = fake.fs.Content("BULL\\DAYS.BBS");
  EXPECT_NE(bulletin.find("Calls per Day as of 01-02-25  21:40:00"), std::string::npos);
  EXPECT_NE(fake.console.out.find("Generating BULL\\TIMES.BBS\nGenerating BULL\\DAYS.BBS\n"),
            std::string::npos);
  for (const char* file : {"BULL\\DAYS.ANS", "BULL\\DAYS.ASC", "BULL\\DAYS.HTML"}) {
    EXPECT_TRUE(fake.fs.Exists(file)) << file;
  }
  EXPECT_NE(fake.fs.Content("BULL\\index.html").find("DAYS.HTML"), std::string::npos);
  std::string json = fake.fs.Content("BULL\\kst3x.json");
  // The JSON writes dates as year-month-day, unlike the month-first dates of the history files and
  // the bulletin.
  for (const char* key : {"\"today\": {\"date\": \"2025-01-02\", \"calls\": 1", "\"days\": [",
                          "\"callNumber\": 1", "\"record\": {\"date\": \"2025-01-02\""}) {
    EXPECT_NE(json.find(key), std::string::npos) << key;
  }

  // Without the history the same board's JSON has none of its keys.
  FakePlatform plain;
  AddHistoryBoard(plain, {"Formats = json"});
  ASSERT_EQ(CallAt(plain, RemoteCaller(), {"01-02-2025", "21:40:00"}), 0);
  EXPECT_EQ(plain.fs.Content("BULL\\kst3x.json").find("\"today\""), std::string::npos);
  EXPECT_FALSE(plain.fs.Exists(kDays));
}

TEST(HistoryRunTest, AResetLeavesTheHistoryAloneAndItsJsonReadsIt) {
  FakePlatform fake;
  AddHistoryBoard(fake, {"HistoryDays = 30", "Formats = json"});
  ASSERT_EQ(CallAt(fake, RemoteCaller(), {"01-02-2025", "21:40:00"}), 0);
  // Both files are joined so that one comparison after the reset shows that neither changed by a
  // byte.
  std::string before = fake.fs.Content(kDays) + fake.fs.Content(kRecent);
  fake.clock.reading = {"01-03-2025", "08:00:00"};
  ASSERT_EQ(RunAnalyzer({"/RT"}, fake.platform), 0);
  EXPECT_EQ(fake.fs.Content(kDays) + fake.fs.Content(kRecent), before);
  std::string json = fake.fs.Content("BULL\\kst3x.json");
  // The reset runs a day after the call, so \"today\" is a date with no entry in the history. It
  // is shown with 0 calls, and no day is added to the files for it.
  EXPECT_NE(json.find("\"today\": {\"date\": \"2025-01-03\", \"calls\": 0"), std::string::npos);
  EXPECT_NE(json.find("\"callNumber\": 1"), std::string::npos);
  // The next call goes on from the caller number the reset left.
  ASSERT_EQ(CallAt(fake, RemoteCaller(), {"01-03-2025", "09:00:00"}), 0);
  EXPECT_EQ(HistoryOf(fake).callNumber, 2u);
}

TEST(HistoryRunTest, ADamagedLineIsReportedOnceAndDropped) {
  FakePlatform fake;
  AddHistoryBoard(fake, {"HistoryDays = 30"});
  ASSERT_EQ(CallAt(fake, RemoteCaller(), {"01-02-2025", "21:40:00"}), 0);
  // The planted line starts with a good date and three counts but breaks off after the first bar,
  // so a valid beginning is not enough to keep it.
  fake.fs.AddFile(kRecent, fake.fs.Content(kRecent) + "01-01-2025 2 0 0 | x\r\n");
  fake.console.err.clear();
  ASSERT_EQ(CallAt(fake, RemoteCaller(), {"01-02-2025", "21:50:00"}), 0);
  // The whole error text is compared, so a second warning from the same run would fail here.
  EXPECT_EQ(fake.console.err,
            "kst3x: warning: kst30day.txt line 3 dropped (not a date, 3 counts, \"|\", 24 hours, "
            "\"|\" and 33 nodes): \"01-01-2025 2 0 0 | x\"\n");
  EXPECT_EQ(HistoryOf(fake).days.size(), 1u);
  fake.console.err.clear();
  ASSERT_EQ(CallAt(fake, RemoteCaller(), {"01-02-2025", "22:00:00"}), 0);
  EXPECT_EQ(fake.console.err, "");
  // The calls at 21:40, 21:50 and 22:00 make 3; the dropped line's count of 2 went nowhere.
  EXPECT_EQ(HistoryOf(fake).days[0].calls, 3u);
  // kstdays.txt is read at the first call of a date, and its damage reported then.
  fake.fs.AddFile(kDays, fake.fs.Content(kDays) + "garbage\r\n");
  ASSERT_EQ(CallAt(fake, RemoteCaller(), {"01-02-2025", "22:10:00"}), 0);
  EXPECT_EQ(fake.console.err, "");
  ASSERT_EQ(CallAt(fake, RemoteCaller(), {"01-03-2025", "08:00:00"}), 0);
  EXPECT_EQ(fake.console.err,
            "kst3x: warning: kstdays.txt line 2 dropped (not a date, 3 counts, "
            "\"|\", 24 hours, \"|\" and 33 nodes): \"garbage\"\n");
  // Four calls on 01-02 and one on 01-03 make 5, so damage in either file leaves the caller number
  // intact.
  EXPECT_EQ(HistoryOf(fake).callNumber, 5u);
}

TEST(HistoryRunTest, TheDryRunTellsTheDayAndTheDroppedLines) {
  FakePlatform fake;
  AddHistoryBoard(fake, {"HistoryDays = 30"});
  // With no kst30day.txt yet, the call's date is new, which makes the dry run look into
  // kstdays.txt as well and find the bad line after the seed.
  fake.fs.AddFile(kDays, DaysSeedText() + "garbage\r\n");
  ASSERT_EQ(CallAt(fake, RemoteCaller(), {"01-02-2025", "21:40:00"}, {"--dry-run"}), 0);
  EXPECT_NE(fake.console.out.find("History: the call would add one to 01-02-2025 in "
                                  "DATA\\kst30day.txt, which would then hold 1 call; caller "
                                  "number 1.\n  A new date: the days before the last 30 would go "
                                  "into DATA\\kstdays.txt.\n  kstdays.txt line 2 dropped"),
            std::string::npos)
      << fake.console.out;
  // A dry run reports the damaged line but leaves it in place, and does not create the missing
  // kst30day.txt.
  EXPECT_EQ(fake.fs.Content(kDays), DaysSeedText() + "garbage\r\n");
  EXPECT_FALSE(fake.fs.Exists(kRecent));
}

TEST(HistoryRunTest, ADaysBulletinWithoutHistoryIsRefused) {
  FakePlatform fake;
  AddHistoryBoard(fake, {"DaysBulletin = BULL\\DAYS.BBS"});
  EXPECT_EQ(CallAt(fake, RemoteCaller(), {"01-02-2025", "21:40:00"}), 255);
  EXPECT_EQ(fake.console.err, "kst3x: DaysBulletin needs HistoryDays above 0: kst3x.cfg\n");
  // The settings are refused before the statistics files are seeded, so a bad option leaves no
  // ksttimes.txt behind.
  EXPECT_FALSE(fake.fs.Exists("DATA\\ksttimes.txt"));
}

}  // namespace
}  // namespace kst3x
