// The power-cut sweep: one whole call on the fake's map, cut at every point
// where it changed what is stored. At each point the cut drops what is not
// yet durable (power_cut.h): every combination of the statistics files'
// pending steps (a file's steps kept or dropped together), the other files'
// (bulletins, twins, pages) all kept and all dropped; then 100 seeded random
// subsets of every pending step, one by one. Each statistics file must then
// hold a state some run wrote, whole, and the next run must succeed, log the
// call at most once and fold it into every period its latest totals say.
//
// The next run is made once for each distinct state the combinations leave,
// which repeat from point to point; of the random subsets, whose bulletins
// differ at every point, it follows the first of each point, the files of
// the others checked all the same (all of them would take many minutes).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/data_folder.h"
#include "platform/host_file_system.h"
#include "run/analyzer.h"
#include "run/exit_status.h"
#include "support/board.h"
#include "support/fake_platform.h"
#include "support/power_cut.h"
#include "text/fields.h"

namespace kst3x {
namespace {

using Files = std::map<std::string, std::string>;

// EveryForm: a populated board with every twin, the pages and kst3x.json, the
// five rankings and ksttimes.txt its statistics files. EveryStatistic: a
// populated board with every statistics file there is (the history by day,
// the caller log, the three period files, the latest totals, kstdrop.txt) and
// their bulletins. FirstCall: a fresh board with every statistics file, each
// seeded by a link.
enum class Variant { EveryForm, EveryStatistic, FirstCall };
const char* kVariantNames[] = {"EveryForm", "EveryStatistic", "FirstCall"};

void PrintTo(Variant v, std::ostream* os) {
  *os << kVariantNames[static_cast<int>(v)];
}

const std::string kDataDir = "/board/DATA/";

struct Start {
  Files files;
  std::set<std::string> directories;
};

// Eleven callers on days before the swept call's (RunElevenCallers).
Start StartingBoard(Variant variant) {
  FakePlatform fake;
  AddBoard(fake.fs);
  std::vector<std::string> settings = BoardSettingsLines();
  for (const std::string& line : EveryFileOptionLines()) {
    bool forms = line.starts_with("Formats");
    if (forms == (variant == Variant::EveryForm)) settings.push_back(line);
  }
  fake.fs.AddFile("kst3x.cfg", DosLines(settings));
  if (variant != Variant::FirstCall) {
    fake.fs.AddFile("DATA\\KST3X.LST", DosLines({"SOMEONE ELSE"}));
    EXPECT_EQ(RunElevenCallers(fake), "");
  }
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(NumberedCaller(20, "JOHN SMITH")));
  return {fake.fs.files, fake.fs.directories};
}

bool IsStatistics(const std::string& key) {
  if (!key.starts_with(kDataDir)) return false;
  std::string name = UpperAscii(key.substr(kDataDir.size()));
  for (const char* file : kDataFolderFiles) {
    if (name == UpperAscii(file)) return true;
  }
  return false;
}

std::size_t Hash(const Files& files) {
  std::size_t h = 0;
  for (const auto& [key, content] : files) {
    h = h * 1000003 ^ std::hash<std::string>{}(key);
    h = h * 1000003 ^ std::hash<std::string>{}(content);
  }
  return h;
}

class PowerCutTest : public testing::TestWithParam<Variant> {};

TEST_P(PowerCutTest, EveryStatisticsFileIsOneSomeRunWroteAndTheNextRunSucceeds) {
  const Start start = StartingBoard(GetParam());
  const std::string logKey = kDataDir + kLogFile;
  Files clean;
  {
    FakePlatform fake;
    fake.fs.files = start.files;
    fake.fs.directories = start.directories;
    ASSERT_EQ(RunAnalyzer({}, fake.platform), kExitOk) << fake.console.err;
    clean = fake.fs.files;
  }
  // The states each statistics file was given: its old one, and each one the
  // swept run put in place by a rename or a link (a seed, then the new one).
  std::map<std::string, std::set<std::string>> wrote;
  for (const char* name : kDataFolderFiles) {
    auto old = start.files.find(kDataDir + name);
    if (old != start.files.end()) wrote[old->first].insert(old->second);
  }

  std::unordered_set<std::size_t> ranAfter;
  int nextRuns = 0;
  // The next run on what a cut left: it succeeds, and logs the call once at
  // most (the log is the old one or the clean run's, never one more line).
  auto nextRun = [&](const Files& left, const std::string& what) {
    // A temporary's content does not change the next run, which removes or
    // passes over it: the state is known by its name alone.
    Files known = left;
    for (auto& [key, content] : known) {
      if (key.ends_with(kTemporarySuffix)) content.clear();
    }
    if (!ranAfter.insert(Hash(known)).second) return;
    ++nextRuns;
    FakePlatform next;
    next.fs.files = left;
    next.fs.directories = start.directories;
    ASSERT_EQ(RunAnalyzer({}, next.platform), kExitOk) << what << "\n" << next.console.err;
    if (!clean.count(logKey)) return;
    auto log = next.fs.files.find(logKey);
    auto old = start.files.find(logKey);
    bool asBefore = old == start.files.end()
                        ? log == next.fs.files.end()
                        : log != next.fs.files.end() && log->second == old->second;
    EXPECT_TRUE(asBefore || (log != next.fs.files.end() && log->second == clean.at(logKey)))
        << what << ": the log after the next run:\n"
        << (log == next.fs.files.end() ? "(none)" : log->second);
    // A call the latest totals hold is folded into every period file.
    auto latest = next.fs.files.find(kDataDir + kLatestTotalsFile);
    if (latest == next.fs.files.end() || latest->second != clean.at(latest->first)) return;
    for (const char* name : {kWeekFile, kMonthFile, kYearFile}) {
      auto period = clean.find(kDataDir + name);
      if (period != clean.end()) {
        EXPECT_EQ(next.fs.files[period->first], period->second) << what << ": " << name;
      }
    }
  };
  auto check = [&](const Files& left, const std::string& what) {
    for (const auto& [key, states] : wrote) {
      auto found = left.find(key);
      if (found == left.end()) {
        EXPECT_FALSE(start.files.count(key)) << what << ": " << key << " lost";
      } else {
        // A log made by the call's append may be left empty: the new entry
        // kept, the line not flushed yet; the next call appends to it.
        bool emptyNewLog =
            key == kDataDir + kLogFile && !start.files.count(key) && found->second.empty();
        EXPECT_TRUE(states.count(found->second) || emptyNewLog) << what << ": " << key << " torn:\n"
                                                                << found->second;
      }
    }
    for (const auto& [key, content] : left) {
      if (IsStatistics(key) && !wrote.count(key)) ADD_FAILURE() << what << ": " << key << " new";
    }
  };

  FakePlatform live;
  live.fs.files = start.files;
  live.fs.directories = start.directories;
  PowerCutHost host(live.fs);
  HostFileSystem fs(host);
  Platform platform{fs, live.console, live.console, live.console, live.clock, live.locker};
  std::mt19937 random(20250102);
  std::set<std::string> signatures;
  int points = 0;
  long cuts = 0;
  host.afterChange = [&] {
    if (testing::Test::HasFailure()) return;
    ++points;
    // A file put in place, or the caller log appended to: a state the run wrote.
    if (host.last == PowerCutHost::Change::Move || host.last == PowerCutHost::Change::Link ||
        host.last == PowerCutHost::Change::Append) {
      for (const auto& [key, content] : live.fs.files) {
        if (IsStatistics(key)) wrote[key].insert(content);
      }
    }
    const std::vector<PowerCutHost::Step>& pending = host.pending();
    std::vector<std::string> groups;  // statistics files with steps pending
    for (const PowerCutHost::Step& step : pending) {
      if (IsStatistics(step.file) &&
          std::find(groups.begin(), groups.end(), step.file) == groups.end()) {
        groups.push_back(step.file);
      }
    }
    auto group = [&](const PowerCutHost::Step& step) {
      return std::find(groups.begin(), groups.end(), step.file) - groups.begin();
    };
    // The combinations leave the same states as at an earlier point unless
    // a statistics file's step or what is durable changed.
    std::string signature;
    for (const PowerCutHost::Step& step : pending) {
      if (!IsStatistics(step.file)) continue;
      signature += step.file + (step.kind == PowerCutHost::Step::Content ? "C" : "N") +
                   std::to_string(step.node) + ";";
    }
    Files all = host.Cut([](const PowerCutHost::Step&) { return true; });
    for (const auto& [key, content] : all) {
      if (key.starts_with(kDataDir))
        signature += key + "=" + std::to_string(Hash({{key, content}}));
    }
    Files none = host.Cut([](const PowerCutHost::Step&) { return false; });
    signature += "|" + std::to_string(Hash(none));
    const std::string at = "point " + std::to_string(points);
    if (signatures.insert(signature).second) {
      for (unsigned long mask = 0; mask < (1ul << groups.size()); ++mask) {
        for (bool others : {false, true}) {
          Files left = host.Cut([&](const PowerCutHost::Step& step) {
            return IsStatistics(step.file) ? (mask >> group(step) & 1) != 0 : others;
          });
          ++cuts;
          std::string what = at + ", statistics steps kept " + std::to_string(mask) +
                             (others ? ", the others kept" : ", the others dropped");
          check(left, what);
          // The bulletins as durable before the run: the same at every point.
          if (!others || mask == 0 || mask + 1 == 1ul << groups.size()) nextRun(left, what);
          if (testing::Test::HasFailure()) return;
        }
      }
    }
    for (int i = 0; i < 100; ++i) {
      std::vector<bool> keep;
      for (std::size_t s = 0; s < pending.size(); ++s) keep.push_back(random() % 2 == 0);
      std::size_t s = 0;
      Files left = host.Cut([&](const PowerCutHost::Step&) { return keep[s++]; });
      ++cuts;
      std::string what = at + ", random subset " + std::to_string(i);
      check(left, what);
      if (i == 0) nextRun(left, what);
      if (testing::Test::HasFailure()) return;
    }
  };
  EXPECT_EQ(RunAnalyzer({}, platform), kExitOk) << live.console.err;
  host.afterChange = nullptr;
  EXPECT_EQ(live.fs.files, clean);
  // Flushed at the end, nothing of the statistics files is pending.
  for (const PowerCutHost::Step& step : host.pending()) {
    EXPECT_FALSE(IsStatistics(step.file)) << step.file << " still pending";
  }
  std::printf("%d points, %ld cuts, %d next runs\n", points, cuts, nextRuns);
}

INSTANTIATE_TEST_SUITE_P(AllBoards, PowerCutTest,
                         testing::Values(Variant::EveryForm, Variant::EveryStatistic,
                                         Variant::FirstCall),
                         [](const testing::TestParamInfo<Variant>& info) {
                           return std::string(kVariantNames[static_cast<int>(info.param)]);
                         });

}  // namespace
}  // namespace kst3x
