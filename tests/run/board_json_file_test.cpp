// The board's JSON file against boards in the states a real board passes
// through, made by real runs on the fake platform.
#include "run/board_json_file.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "input/settings.h"
#include "run/exit_status.h"
#include "run/analyzer.h"
#include "stats/ranking_kind.h"
#include "support/board.h"

namespace kst3x {
namespace {

// One call of `name` at `hour`:30 on the board, which must be counted.
void Call(FakePlatform& fake, const std::string& name, int calls, const std::string& speed,
          int hour) {
  std::map<int, std::string> lines = RemoteCaller(name);
  lines[2] = speed;
  lines[16] = std::to_string(calls);
  // Hours below ten get a leading zero: 3 gives "03:30" and 21 gives "21:30".
  lines[45] = (hour < 10 ? "0" : "") + std::to_string(hour) + ":30";
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(lines));
  // A fatal assertion leaves just this helper, which must return void for that; the test that
  // called it goes on.
  ASSERT_EQ(RunAnalyzer({}, fake.platform), kExitOk) << fake.console.err;
}

// The document the board's files give, with the clock at its next reading.
std::string JsonOf(FakePlatform& fake) {
  // Settings, chart and rankings are read afresh from the files, the null standing for "no tables
  // at hand". The result can therefore be compared with what an earlier run wrote, provided the
  // clock still gives the same reading.
  Settings settings = LoadSettings(fake.fs);
  TimeHistogram histogram = ReadTimeHistogram(fake.fs, "DATA\\ksttimes.txt");
  return BoardJson(
      GatherBoardFigures(settings, histogram, nullptr, fake.fs, fake.platform.clock.Now()));
}

// Counts the places where `part` begins in `text`. The search resumes one character after each
// hit, so overlapping hits count too: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The same board is gathered twice, once with the five tables handed over and once with null,
// which makes the gathering read the files. Equal documents show that a run may pass the tables it
// has in memory instead of reading its files again.
TEST(BoardJsonFileTest, ARankingRunGivesWhatItsFilesThenHold) {
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.clock.reading = {"03-15-2024", "09:00:00"};
  Call(fake, "JOHN SMITH", 42, "38400", 21);
  Settings settings = LoadSettings(fake.fs);
  std::array<RankingTable, 5> tables;
  for (RankingKind kind : kRankingKinds) {
    std::vector<RankingLine> lines =
        ReadRankingLines(fake.fs, settings.dataDir + KindInfo(kind).fileName, kind);
    // This must stop the test, since the loop below takes ten lines from the vector without
    // checking.
    ASSERT_EQ(lines.size(), 10u);
    // Table slots run from 1 to 10 and the vector from 0, so slot 1 takes lines[0] and slot 10
    // takes lines[9].
    for (int slot = 1; slot <= 10; ++slot)
      tables[static_cast<std::size_t>(kind)][slot] = lines[static_cast<std::size_t>(slot - 1)];
  }
  TimeHistogram histogram = ReadTimeHistogram(fake.fs, "DATA\\ksttimes.txt");
  // Both sides get the same date and time pair, so the "generated" line cannot make them differ.
  EXPECT_EQ(BoardJson(GatherBoardFigures(settings, histogram, &tables, fake.fs, {"a", "b"})),
            BoardJson(GatherBoardFigures(settings, histogram, nullptr, fake.fs, {"a", "b"})));
}

// Each case spoils one ranking file on a new board and expects gathering to throw a Failure with
// exactly this message. The part after the loop holds the other side of the limit: eight last-ten
// lines fail, nine pass.
TEST(BoardJsonFileTest, ARankingFileThatCannotBeShownStopsTheRun) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(FakeFileSystem&);
    const char* message;
  } cases[] = {
      {"a top-ten file of nine lines",
       [](FakeFileSystem& fs) {
         fs.AddFile("DATA\\kstuls.txt", DosLines(std::vector<std::string>(9, kUploadsSeedLine)));
       },
       "Input past end of file: DATA\\kstuls.txt"},
      {"a last-ten file of eight lines",
       [](FakeFileSystem& fs) {
         fs.AddFile("DATA\\kstlst10.txt", DosLines(std::vector<std::string>(8, kLastTenSeedLine)));
       },
       "Input past end of file: DATA\\kstlst10.txt"},
      {"a folder where a ranking file belongs",
       [](FakeFileSystem& fs) { fs.AddDirectory("DATA\\kstcalls.txt"); },
       "Is a directory: DATA\\kstcalls.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    AddBoard(fake.fs);
    c.spoil(fake.fs);
    Settings settings = LoadSettings(fake.fs);
    try {
      GatherBoardFigures(settings, {}, nullptr, fake.fs, {"a", "b"});
      // Reached when nothing was thrown; without it a gathering that wrongly succeeds would pass
      // unnoticed.
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), c.message);
    }
    EXPECT_FALSE(fake.fs.Exists("DATA\\kstmsgs.txt"));  // nothing seeded
  }
  // A last-ten file of nine lines is whole: its update never reads a tenth.
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.fs.AddFile("DATA\\kstlst10.txt", DosLines(std::vector<std::string>(9, kLastTenSeedLine)));
  BoardFigures figures =
      GatherBoardFigures(LoadSettings(fake.fs), {}, nullptr, fake.fs, {"a", "b"});
  // Index 4 is the last-ten list, which comes out with the nine lines its file holds and is not
  // filled up to ten.
  EXPECT_EQ(figures.rankings[4].size(), 9u);
}

// The JSON path is the bulletin's path with the part after the last separator replaced, whether
// that separator is "\" or "/". A bulletin without a folder gives the bare file name. The second
// half writes a document and finds it at that path.
TEST(BoardJsonFileTest, TheFileLiesBesideTheCallTimeBulletin) {
  struct Case {
    const char* bulletin;
    const char* json;
  } cases[] = {
      {"BULL\\TIMES.BBS", "BULL\\kst3x.json"},
      {"/srv/bbs/gfiles/times.bbs", "/srv/bbs/gfiles/kst3x.json"},
      {"TIMES.BBS", "kst3x.json"},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.callTimesBulletin = c.bulletin;
    EXPECT_EQ(BoardJsonPath(settings), c.json);
  }
  FakePlatform fake;
  AddBoard(fake.fs);
  Settings settings = LoadSettings(fake.fs);
  WriteBoardJson(GatherBoardFigures(settings, {}, nullptr, fake.fs, {"a", "b"}), settings, fake.fs);
  // The two parts of the reading are joined by "T", so "a" and "b" give "aTb".
  EXPECT_TRUE(fake.fs.Content("BULL\\kst3x.json").starts_with("{\n  \"generated\": \"aTb\",\n"));
}

// A board whose settings ask for the JSON file, with the clock standing still.
void AddJsonBoard(FakePlatform& fake, const std::string& formats = "Formats = json\r\n") {
  AddBoard(fake.fs);
  // Replaces the settings file with the same settings plus the option lines in `formats`; an empty
  // string leaves the board without any Formats line.
  fake.fs.AddFile("kst3x.cfg", BoardSettings() + formats);
  fake.fs.AddFile("DATA\\KST3X.LST", "");
  // The run and the later JsonOf both read this clock, and their documents can be equal only if it
  // does not move between them.
  fake.clock.reading = {"03-15-2024", "09:00:00"};
}

// Each board is brought into its state by real runs, then the document is built from its files and
// checked for its parts, its entry counts and its absent names. The file log then shows when the
// run wrote its own copy.
TEST(BoardJsonFileTest, BoardsThroughTheirLives) {
  struct Board {
    const char* name;
    void (*make)(FakePlatform&);
    std::size_t runs;                  // counting runs in the file log
    // One ranked caller stands in all five lists and gives 5 entries. Eleven callers give 50,
    // because each list stops at ten.
    std::size_t entries;               // ranking entries in all five lists
    std::vector<const char*> present;  // parts the document holds
  } boards[] = {
      {"fresh, no call yet",
       [](FakePlatform&) {},
       0,
       0,
       {"\"callers\": [],", "\"since\": \"\",\n  \"total\": 0\n", "\"calls\": 0, "}},
      {"fresh, a local caller first: nothing ranked, nothing seeded",
       [](FakePlatform& fake) { Call(fake, "SYSOP", 900, "0", 3); },
       1,
       0,
       {"\"callers\": [],", "\"lastTen\": [],", "\"total\": 1\n"}},
      {"fresh, a ranked caller first",
       [](FakePlatform& fake) { Call(fake, "JOHN SMITH", 42, "38400", 21); },
       1,
       5,
       {"\"count\": 42", "\"speed\": \"38400\"", "\"total\": 1\n"}},
      {"full: eleven callers, the first one gone from the last ten",
       [](FakePlatform& fake) {
         // Caller 11 has the most calls, 10 + 11 = 21, and the last time, 11:30; the expected
         // parts look for both.
         for (int k = 1; k <= 11; ++k)
           Call(fake, "CALLER " + std::to_string(k), 10 + k, "38400", k);
       },
       11,
       50,
       {"{\"name\": \"CALLER 11\", \"city\": \"SPRINGFIELD, IL\", \"count\": 21, \"lastCall\": "
        "\"03-15-24\"}",
        "{\"name\": \"CALLER 11\", \"city\": \"SPRINGFIELD, IL\", \"time\": \"11:30\", "
        "\"speed\": \"38400\"}",
        "\"name\": \"CALLER 11\"", "\"total\": 11\n", "\"percentOfBusiest\": 100"}},
      {"after a reset",
       [](FakePlatform& fake) {
         Call(fake, "JOHN SMITH", 42, "38400", 21);
         // Drops the writes of the first call, so that `runs` is 1 for the reset alone.
         fake.fs.log.clear();
         ASSERT_EQ(RunAnalyzer({"/RT"}, fake.platform), kExitOk);
       },
       1,
       5,
       {"\"since\": \"03-15-2024 at 09:00:00\",\n  \"total\": 0\n",
        "{\"from\": \"20:00\", \"to\": \"21:59\", \"calls\": 0, \"percentOfBusiest\": 0}",
        "\"count\": 42", "\"calls\": 0, "}},
      {"after a chart-only call of a local caller",
       [](FakePlatform& fake) {
         // The two calls fall into different spans of the chart, 21:30 and 03:30. Each span holds
         // one call, so the 00:00 span is at 100 percent of the busiest.
         Call(fake, "JOHN SMITH", 42, "38400", 21);
         Call(fake, "SYSOP", 900, "0", 3);
       },
       2,
       5,
       {"{\"from\": \"00:00\", \"to\": \"03:59\", \"calls\": 1, \"percentOfBusiest\": 100}",
        "\"total\": 2\n", "\"name\": \"JOHN SMITH\""}},
  };
  for (const Board& board : boards) {
    SCOPED_TRACE(board.name);
    FakePlatform fake;
    AddJsonBoard(fake);
    board.make(fake);
    std::string json = JsonOf(fake);
    EXPECT_TRUE(json.starts_with("{\n  \"generated\": \"2024-03-15T09:00:00\",\n")) << json;
    // Each ranking entry opens with its name and each chart span with "from", so counting these
    // openings counts the objects. The eight spans are there even when no call was made.
    EXPECT_EQ(Count(json, "{\"name\": "), board.entries) << json;
    EXPECT_EQ(Count(json, "{\"from\": "), 8u) << json;
    EXPECT_EQ(json.find("New generation"), std::string::npos) << json;
    // A local caller may add to the chart and the total, but the name must not reach the document.
    EXPECT_EQ(json.find("SYSOP"), std::string::npos) << json;
    for (const char* part : board.present) EXPECT_NE(json.find(part), std::string::npos) << part;
    // The ranking files come into being with the first ranked caller; a local caller alone leaves
    // them absent.
    EXPECT_EQ(fake.fs.Exists("DATA\\kstcalls.txt"), board.entries > 0);
    // Once per counting run, after every other file the run writes, and
    // what the board's files hold once the run is over.
    std::size_t writes = 0;
    std::string lastWrite;
    for (const std::string& entry : fake.fs.log) {
      // The log holds other kinds of entries too; these two are the ones that put a file in place.
      if (!entry.starts_with("replace ") && !entry.starts_with("create ")) continue;
      writes += entry == "replace /board/BULL/kst3x.json";
      lastWrite = entry;
    }
    EXPECT_EQ(writes, board.runs);
    // Without a counting run no file was written, so there is nothing to compare.
    if (board.runs == 0) continue;
    EXPECT_EQ(lastWrite, "replace /board/BULL/kst3x.json");
    EXPECT_EQ(fake.fs.Content("BULL\\kst3x.json"), json);
  }
}

// Every run here ends with kExitOk, so the absent file comes from a decision of the run and not
// from a failure.
TEST(BoardJsonFileTest, NoDocumentWithoutTheLineBesideADeviceOrForARunThatCountsNothing) {
  struct Case {
    const char* name;
    std::string formats;
    const char* device;  // null: none
    std::vector<std::string> args;
    std::map<int, std::string> drop;
  } cases[] = {
      {"no json in Formats", "Formats = ans, html\r\n", nullptr, {}, RemoteCaller()},
      {"no json in Formats, a reset", "Formats = ans\r\n", nullptr, {"/RT"}, {}},
      {"a device as the call-time bulletin",
       "Formats = json\r\n",
       "BULL\\TIMES.BBS",
       {},
       RemoteCaller()},
      {"a device, a reset", "Formats = json\r\n", "BULL\\TIMES.BBS", {"/RT"}, {}},
      {"a caller line too long",
       "Formats = json\r\n",
       nullptr,
       {},
       [] {
         std::map<int, std::string> drop = RemoteCaller();
         drop[10] = std::string(30, 'N');
         return drop;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    AddJsonBoard(fake, c.formats);
    if (c.device) {
      fake.fs.AddFile(c.device, "");
      // The set holds paths in the form Key gives, not as the settings spell them.
      fake.fs.devices.insert(fake.fs.Key(c.device));
    }
    // An empty map means no drop file, as in the reset cases, which do not read one.
    if (!c.drop.empty()) fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(c.drop));
    EXPECT_EQ(RunAnalyzer(c.args, fake.platform), kExitOk) << fake.console.err;
    EXPECT_FALSE(fake.fs.Exists("BULL\\kst3x.json"));
  }
}

// A local caller changes no ranking, so without JSON the nine-line uploads file does no harm. With
// JSON the document has to show that file, and the same run must fail.
TEST(BoardJsonFileTest, ARankingFileThatCannotBeShownStopsAChartOnlyRunOnlyWithJson) {
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "with json" : "without json");
    FakePlatform fake;
    AddJsonBoard(fake, json ? "Formats = json\r\n" : "");
    fake.fs.AddFile("DATA\\kstuls.txt", DosLines(std::vector<std::string>(9, kUploadsSeedLine)));
    std::map<int, std::string> local = RemoteCaller("SYSOP");
    local[2] = "0";
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(local));
    EXPECT_EQ(RunAnalyzer({}, fake.platform), json ? kExitFailure : kExitOk);
    EXPECT_EQ(fake.console.err, json ? "kst3x: Input past end of file: DATA\\kstuls.txt\n" : "");
    // Foreseen, the failure stops the run before it counts the call.
    EXPECT_EQ(fake.fs.Exists("BULL\\TIMES.BBS"), !json);
    EXPECT_FALSE(fake.fs.Exists("BULL\\kst3x.json"));
    EXPECT_FALSE(fake.fs.Exists("DATA\\kstcalls.txt"));
  }
}

}  // namespace
}  // namespace kst3x
