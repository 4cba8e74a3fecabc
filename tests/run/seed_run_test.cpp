/*
 * Runs the analyzer with --seed on fake boards and checks what a user base leaves behind in the
 * ranking files, bulletins, console and run log. Each test puts a base on its board under the name
 * "users", calls Seed, and compares file contents at fixed column positions or a copy of the
 * board's files taken beforehand. Some tests also run an ordinary call on the same or on another
 * board, to show that a seed and calls agree, or that a later call treats seeded totals by the
 * settings. Boards are not shared between tests, so the tests need no order among themselves.
 */
#include "run/seed_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "run/analyzer.h"
#include "run/exit_status.h"
#include "support/board.h"
#include "support/user_bases.h"

namespace kst3x {
namespace {

// The order counts: the test below treats indexes 0 and 1, calls and messages, as the lists with a
// date column, and 2 and 3 as the ones with kilobytes.
const char* const kTopTen[] = {"DATA\\kstcalls.txt", "DATA\\kstmsgs.txt", "DATA\\kstuls.txt",
                               "DATA\\kstdls.txt"};

// Expects the base to be on the board as "users" already, and passes `more` after the --seed pair.
// The console is not cleared first, so a test that compares whole output after an earlier run must
// clear it.
int Seed(Board& board, const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"--seed", "users"};
  args.insert(args.end(), more.begin(), more.end());
  return RunAnalyzer(args, board.fake.platform);
}

// The settings are built afresh from BoardSettings() plus `lines`, so options from an earlier call
// are not carried over. Each line must bring its own line ending.
void AddOptions(Board& board, const std::string& lines) {
  board.fake.fs.AddFile("kst3x.cfg", BoardSettings() + lines);
}

// A ranking file with its date columns (64-71 of a dated line) blanked.
std::string Undated(std::string file, bool dated) {
  if (!dated) return file;
  // A row is 73 bytes: 25 of name, 30 of town, 16 of figures and date, then CR LF. The date starts
  // at offset 63, which is column 64. The bound of 71 keeps the replace inside a last row that is
  // cut short.
  for (std::size_t at = 0; at + 71 <= file.size(); at += 73) file.replace(at + 63, 8, 8, ' ');
  return file;
}

// ThreeHundred fills this by position, so a change in the order of the fields must be made there
// too.
struct Totals {
  std::string name, town;
  unsigned calls, messages, uploads, uploadKb, downloads, downloadKb;
};

// 300 users with many equal totals, some of them 0, and long digits.
std::vector<Totals> ThreeHundred() {
  std::vector<Totals> users;
  for (unsigned i = 0; i < 300; ++i) {
    // Calls take 101 values among 300 users, so the best totals are shared by several users and
    // the order within a tie shows. Messages are forced to 0 for each seventh user. User 0 has
    // nothing but zeros. The kilobytes reach up to six digits.
    users.push_back({"USER " + std::to_string(i), "TOWN " + std::to_string(i % 17), (i * 37) % 101,
                     (i * 13) % 7 == 0 ? 0 : (i * 29) % 53, (i * 7) % 11, (i * 7919) % 999999,
                     (i * 11) % 23, (i * 104729) % 1000000});
  }
  return users;
}

TEST(SeedRunTest, ASeedGivesTheListsOfCallsWithTheSameTotalsInTheSameOrder) {
  std::vector<Totals> users = ThreeHundred();
  Board seeded;
  // The mixed case and the town standing before the name show that columns are found by their
  // heading, whatever its case or place.
  std::string csv = "TOWN,name,Calls,messages,uploads,uploadkb,downloads,downloadkb,lastcall\r\n";
  for (std::size_t i = 0; i < users.size(); ++i) {
    const Totals& u = users[i];
    // Every second user has a last call date and the others leave that column empty, so an empty
    // date must not stop a user from being ranked.
    csv += u.town + "," + u.name + "," + std::to_string(u.calls) + "," +
           std::to_string(u.messages) + "," + std::to_string(u.uploads) + "," +
           std::to_string(u.uploadKb) + "," + std::to_string(u.downloads) + "," +
           std::to_string(u.downloadKb) + "," + (i % 2 ? "2024-03-09" : "") + "\r\n";
  }
  seeded.Add("users", csv);
  ASSERT_EQ(Seed(seeded), kExitOk) << seeded.Err();

  Board called;
  // One run per user, in the order of the CSV rows. Ties are settled by who came first or last, so
  // another order here could give different lists even with equal totals.
  for (const Totals& u : users) {
    called.drop = RemoteCaller(u.name);
    called.drop[11] = u.town;
    called.drop[16] = std::to_string(u.calls);
    called.drop[52] = std::to_string(u.messages);
    called.drop[28] = std::to_string(u.uploads);
    called.drop[48] = std::to_string(u.uploadKb);
    called.drop[29] = std::to_string(u.downloads);
    called.drop[49] = std::to_string(u.downloadKb);
    called.Add("NODE1\\DOOR.SYS", DropFile(called.drop));
    ASSERT_EQ(called.Run(), kExitOk) << called.Err();
  }
  // Dates are blanked because the seeded ones come from the base and the others from the calls.
  // The size of 730 is ten full rows of 73 bytes, which also shows that two empty files are not
  // being compared.
  for (int k = 0; k < 4; ++k) {
    bool dated = k < 2;
    EXPECT_EQ(Undated(seeded.File(kTopTen[k]), dated), Undated(called.File(kTopTen[k]), dated))
        << kTopTen[k];
    EXPECT_EQ(seeded.File(kTopTen[k]).size(), 730u);
  }
  EXPECT_FALSE(seeded.Has("DATA\\kstlst10.txt"));
  EXPECT_FALSE(seeded.Has("DATA\\ksttimes.txt"));
  EXPECT_NE(seeded.fake.console.out.find("Seeded from users (csv): 300 users read, "),
            std::string::npos);
}

// Builds the first 55 bytes of a row: the name filled on the right, the town filled on the left.
// "NIGHT OWL" gets 16 fill bytes after it and "Shelbyville" 19 before it. A name over 25 or a town
// over 30 characters would wrap the unsigned subtraction and make the string constructor throw.
std::string Row(const std::string& name, const std::string& town, const std::string& rest) {
  std::string line = name + std::string(25 - name.size(), '\xFA');
  line += std::string(30 - town.size(), '\xFA') + town;
  return line + rest;
}

TEST(SeedRunTest, EachHostsUserBaseSeedsItsUsersButNotTheDeletedOne) {
  BaseUser second = SecondUser();
  BaseUser gone = DeletedUser();
  struct Host {
    std::string form;
    std::function<std::string(const BaseUser&)> record;
    // Bytes that go before the first user; wwiv is the one form here that has them, and they must
    // not add to the count of users read.
    std::string prefix;
    std::string first, second, firstTown;
  } hosts[] = {
      {"synchronet-tab", SynchronetTabRecord, "", "DARK RIDER", "NIGHT OWL", "Springfield"},
      {"synchronet-dat", SynchronetDatRecord, "", "DARK RIDER", "NIGHT OWL", "Springfield"},
      {"mystic", MysticRecord, "", "John Smith", "Mary Jones", "Springfield"},
      {"wwiv", WwivRecord, WwivUnused(), "John Smith", "Mary Jones", "Springfield, IL"},
  };
  for (const Host& h : hosts) {
    SCOPED_TRACE(h.form);
    Board board;
    // The clock is set to a day that no expected row carries: 12-31-23 and 05-17-24 must come from
    // the user records, not from the time of the run.
    board.fake.clock.reading = {"07-04-2026", "14:32:10"};
    // The deleted user stands between the two live ones, so the reader has to step over the record
    // and still find the next one in its place. The second user, with 95 calls, must rank above
    // the first, with 40, although it is read later.
    board.Add("users", h.prefix + h.record(BaseUser{}) + h.record(gone) + h.record(second));
    ASSERT_EQ(Seed(board), kExitOk) << board.Err();
    std::string calls = board.File("DATA\\kstcalls.txt");
    EXPECT_EQ(calls.substr(0, 73), Row(h.second, "Shelbyville", "    95  12-31-23\r\n"));
    EXPECT_EQ(calls.substr(73, 73), Row(h.first, h.firstTown, "    40  05-17-24\r\n"));
    // Two spellings are looked for because the forms rank by different names: the synchronet rows
    // show DARK RIDER where the mystic and wwiv rows show John Smith.
    EXPECT_EQ(calls.find("GONE"), std::string::npos);
    EXPECT_EQ(calls.find("Old User"), std::string::npos);
    EXPECT_EQ(board.File("DATA\\kstdls.txt").substr(0, 73),
              Row(h.first, h.firstTown, "     19    1200k\r\n"));
    EXPECT_NE(board.fake.console.out.find("Seeded from users (" + h.form +
                                          "): 3 users read, 1 skipped (1 deleted or inactive"),
              std::string::npos);
  }
}

// Every file of the fake, for a before-and-after look.
std::map<std::string, std::string> Files(const Board& board) {
  // Returns a copy, so what a test keeps from before a run is not changed by that run.
  return board.fake.fs.files;
}

TEST(SeedRunTest, ADamagedUnknownOrAmbiguousBaseChangesNothingAndNamesTheFault) {
  std::string second = MysticRecord(BaseUser{});
  PutLe(second, 1052, 0x80000000u, 4);  // calls below zero
  // The first record is good and the second is not. A seed that ranked users as it read them would
  // already have counted the first one, which the comparison of files would show.
  std::string damaged = MysticRecord(BaseUser{}) + second;
  struct Case {
    std::string bytes;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {damaged, {}, "kst3x: Damaged user record 2, field calls: users\n"},
      {"a letter to the sysop\r\n", {}, "kst3x: Not a user base kst3x reads: users\n"},
      {MysticAndWwiv(),
       {},
       "kst3x: User base fits mystic and wwiv alike; name its form with --seed-form: users\n"},
      {"name,calls\nA,1\n",
       {"--seed-form", "synchronet-tab"},
       "kst3x: Damaged user record 1, field length: users\n"},
  };
  for (const Case& c : cases) {
    Board board;
    board.Run();  // one call before, so every file is there
    board.Add("users", c.bytes);
    std::map<std::string, std::string> before = Files(board);
    // The earlier call shares this console, and the error text is compared whole.
    board.fake.console.err.clear();
    EXPECT_EQ(Seed(board, c.args), kExitFailure);
    EXPECT_EQ(board.fake.console.err, c.error);
    EXPECT_EQ(Files(board), before);
    EXPECT_EQ(board.Err().find("SECRET"), std::string::npos);
  }
}

TEST(SeedRunTest, ADryRunReportsTheSeedAndWritesNothing) {
  Board board;
  AddOptions(board, "LogFile = DATA\\RUNS.LOG\r\n");
  // A gets one row, in the list of calls, since its other totals are missing. B has nothing above
  // 0 and is the one skipped, hence 1 row changed.
  board.Add("users", "name,calls\nA,1\nB,0\n");
  std::map<std::string, std::string> before = Files(board);
  EXPECT_EQ(Seed(board, {"--dry-run"}), kExitOk);
  EXPECT_EQ(Files(board), before);
  const std::string& out = board.fake.console.out;
  EXPECT_NE(out.find("Seed: Seeded from users (csv): 2 users read, 1 skipped (0 deleted or "
                     "inactive, 1 all zero, 0 locked out, 0 too long), 1 row changed.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("create  DATA\\kstcalls.txt"), std::string::npos);
  // The plan must not name files that a seed leaves alone.
  EXPECT_EQ(out.find("ksttimes"), std::string::npos);
  EXPECT_EQ(out.find("kstlst10"), std::string::npos);
  EXPECT_NE(out.find("A real run would log one line to DATA\\RUNS.LOG, its fate \"seeded\".\n"),
            std::string::npos);

  Board refused;
  refused.Add("users", "a letter to the sysop\r\n");
  before = Files(refused);
  // A dry run returns the failure that the real run would end with, so a script can rely on its
  // status.
  EXPECT_EQ(Seed(refused, {"--dry-run"}), kExitFailure);
  EXPECT_EQ(Files(refused), before);
  EXPECT_NE(refused.fake.console.out.find("Seed: users not read; nothing would change.\n"
                                          "Files a real run would write, in order:\n  none\n"
                                          "A real run would stop with: kst3x: Not a user base "
                                          "kst3x reads: users\n"),
            std::string::npos)
      << refused.fake.console.out;
}

TEST(SeedRunTest, LockedOutZeroAndLongUsersAreSkippedAsAShortOneWould) {
  // One user for each reason: a locked-out name, all zeros, a name of 26 characters for 25
  // columns, a town over 30, and a count of seven digits for six columns. The lock-out list holds
  // "sysop" in small letters, so the match ignores case.
  const std::string csv =
      "name,town,calls,messages\n"
      "SYSOP,Here,900,900\n"
      "Nobody,There,0,0\n"
      "A NAME OF TWENTY-SIX CHARS,There,5,5\n"
      "Fine,A town whose name is longer than thirty,7,7\n"
      "Counted,Here,1234567,3\n";
  Board drop;
  drop.Add("DATA\\KST3X.LST", "sysop\r\n");
  drop.Add("users", csv);
  ASSERT_EQ(Seed(drop), kExitOk);
  EXPECT_NE(drop.fake.console.out.find("5 users read, 5 skipped (0 deleted or inactive, 1 all "
                                       "zero, 1 locked out, 3 too long), 0 rows changed."),
            std::string::npos)
      << drop.fake.console.out;

  Board cut;
  cut.Add("DATA\\KST3X.LST", "sysop\r\n");
  AddOptions(cut, "LongValues = cut\r\n");
  cut.Add("users", csv);
  ASSERT_EQ(Seed(cut), kExitOk);
  // The three long users now stay, with one value cut in each. Each has calls and messages, so 3
  // users give 6 rows.
  EXPECT_NE(cut.fake.console.out.find("5 users read, 2 skipped (0 deleted or inactive, 1 all "
                                      "zero, 1 locked out, 0 too long), 3 values cut to fit, 6 "
                                      "rows changed."),
            std::string::npos)
      << cut.fake.console.out;
  std::string calls = cut.File("DATA\\kstcalls.txt");
  EXPECT_EQ(calls.substr(0, 25), "Counted" + std::string(18, '\xFA'));
  // A number too long is held at the largest that fits, 999999, and not cut to its first six
  // digits, which would give 123456.
  EXPECT_EQ(calls.substr(55, 6), "999999");
  EXPECT_EQ(calls.find("SYSOP"), std::string::npos);
}

TEST(SeedRunTest, TotalsHighestKeepsASeededTotalACallWritesAsZero) {
  for (bool highest : {false, true}) {
    Board board;
    if (highest) AddOptions(board, "Totals = highest\r\n");
    board.Add("users", "name,town,calls,messages,uploads,uploadkb\nJOHN SMITH,X,30,250,9,5000\n");
    ASSERT_EQ(Seed(board), kExitOk);
    // The call writes 0 messages and 0 uploads, as ENiGMA does, with more calls and kilobytes.
    board.drop[52] = "0";
    board.drop[28] = "0";
    board.drop[48] = "6000";
    ASSERT_EQ(board.Run(), kExitOk);
    std::string msgs = board.File("DATA\\kstmsgs.txt");
    std::string uls = board.File("DATA\\kstuls.txt");
    std::string calls = board.File("DATA\\kstcalls.txt");
    // 42 from the call beats the seeded 30, so this total is the same under both settings.
    EXPECT_EQ(calls.substr(55, 6), "    42");
    if (highest) {
      EXPECT_EQ(msgs.substr(0, 10), "JOHN SMITH");
      EXPECT_EQ(msgs.substr(55, 6), "   250");
      // Each figure is kept by itself: 9 uploads from the seed, 6000k from the call. The upload
      // count ends one column further right than the count of calls, so the slice starts at 56 and
      // not 55.
      EXPECT_EQ(uls.substr(56, 15), "     9    6000k");
      // The town comes from the call, not the seeded "X", even where a seeded total is kept.
      EXPECT_EQ(uls.substr(26, 29), std::string(14, '\xFA') + "SPRINGFIELD, IL");
    } else {
      EXPECT_EQ(msgs.substr(55, 6), "     0");
      EXPECT_EQ(uls.substr(56, 15), "     0    6000k");
    }
  }
}

TEST(SeedRunTest, EveryBulletinTwinPageAndTheJsonAreWrittenOnceAndTheChartAndLastTenNever) {
  Board board;
  AddOptions(board,
             "Formats = ans, html, json\r\nHistoryDays = 30\r\nDaysBulletin = BULL\\DAYS.BBS\r\n"
             "CallLog = 30\r\nPeriods = week, month, year\r\nLogFile = DATA\\RUNS.LOG\r\n");
  // A call first, so the Last Ten list, the chart, the history, the caller
  // log and the period lists hold it.
  ASSERT_EQ(board.Run(), kExitOk) << board.Err();
  board.Add("users", "name,calls,messages,uploads,downloads\nMARY,9,9,9,9\n");
  const char* const kept[] = {"kstlst10.txt", "ksttimes.txt", "kstdays.txt",
                              "kstlog.txt",   "kstweek.txt",  "kstmonth.txt",
                              "kstyear.txt",  "ksttots.txt",  "kstdrop.txt"};
  std::map<std::string, std::string> before;
  for (const char* file : kept) before[file] = board.File("DATA\\" + std::string(file));
  // A missing file could compare equal to itself later on, so these three are first shown to hold
  // something.
  for (const char* file : {"kstdays.txt", "kstlog.txt", "kstweek.txt"}) {
    ASSERT_FALSE(before[file].empty()) << file;
  }
  // Drops the operations of the call above, so the counts below are the seed's alone.
  board.fake.fs.log.clear();
  ASSERT_EQ(Seed(board), kExitOk) << board.Err();
  std::map<std::string, int> replaced;
  for (const std::string& entry : board.fake.fs.log) {
    if (entry.starts_with("replace ")) ++replaced[entry.substr(8)];
  }
  for (const auto& [key, times] : replaced) EXPECT_EQ(times, 1) << key;
  for (const char* file :
       {"TOP10.BBS", "TOP10.ANS", "TOP10.HTML", "LAST10.BBS", "LAST10.ANS", "TIMES.BBS",
        "TIMES.HTML", "DAYS.BBS", "DAYS.ANS", "index.html", "kst3x.json"}) {
    // A key that was not replaced reads as 0 and fails here. The lookup also adds that key to the
    // map, which is why the loop over all replaced files runs before it.
    EXPECT_EQ(replaced["/board/BULL/" + std::string(file)], 1) << file;
  }
  for (const char* file : kept) {
    EXPECT_EQ(replaced.count("/board/DATA/" + std::string(file)), 0u) << file;
    EXPECT_EQ(board.File("DATA\\" + std::string(file)), before[file]) << file;
  }
  // One run-log line each: the call's, then the seed's.
  const std::string runs = board.File("DATA\\RUNS.LOG");
  ASSERT_EQ(std::count(runs.begin(), runs.end(), '\n'), 2) << runs;
  const std::string seedLine = runs.substr(runs.find('\n') + 1);
  EXPECT_NE(seedLine.find(" caller=\"\" fate=\"seeded\" files="), std::string::npos) << seedLine;
  // The Last Ten bulletin shows the list as it stands: the call before.
  EXPECT_NE(board.File("BULL\\LAST10.BBS").find("JOHN SMITH"), std::string::npos);
  EXPECT_NE(board.File("BULL\\kst3x.json").find("MARY"), std::string::npos);
}

TEST(SeedRunTest, TheCommandLineTakesTheSeedAndRefusesWhatGoesAgainstIt) {
  struct Case {
    std::vector<std::string> args;
    std::string wrong;
  } cases[] = {
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "u", "--seed-form", "dbase"},
       "--seed-form takes csv, synchronet-tab, synchronet-dat, mystic, wwiv, not \"dbase\""},
      {{"--seed=u", "--seed-name", "handle"}, "--seed-name takes alias or real, not \"handle\""},
      {{"--seed-form", "wwiv"}, "--seed-form and --seed-name go with --seed"},
      {{"--seed", "u", "--drop-file", "d"}, "--seed reads no drop file: leave out --drop-file"},
      {{"--seed", "u", "/rt"}, "--seed and /RT are two runs: give one"},
  };
  for (const Case& c : cases) {
    Board board;
    // The file named in the arguments is not on the board, yet the message is about the arguments:
    // they are judged before the base is looked for.
    EXPECT_EQ(RunAnalyzer(c.args, board.fake.platform), kExitFailure);
    EXPECT_EQ(board.fake.console.err, "kst3x: " + c.wrong + "\nTry 'kst3x --help'.\n");
  }
  Board board;
  board.Add("users", WwivUnused() + WwivRecord(BaseUser{}));
  // Covers the joined "--option=value" style and values in another case. The alias choice matters,
  // as the same record ranked as John Smith without it in the test of the hosts.
  ASSERT_EQ(Seed(board, {"--seed-form=WWIV", "--seed-name=Alias"}), kExitOk) << board.Err();
  EXPECT_EQ(board.File("DATA\\kstcalls.txt").substr(0, 10), "DARK RIDER");
}

}  // namespace
}  // namespace kst3x
