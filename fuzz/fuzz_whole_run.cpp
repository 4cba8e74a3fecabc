// A whole run on the fake platform. The input holds every file of a board,
// separated by kFileSeparator, in this order: kst3x.cfg, DOOR.SYS, KST3X.LST,
// kstcalls.txt, kstmsgs.txt, kstuls.txt, kstdls.txt, kstlst10.txt,
// ksttimes.txt, and last the command tail. A part that is kMissingFile, or
// is left out, is a file that does not exist. The data, drop-file and
// bulletin directories always exist, and the input's files are placed there;
// the settings may still name other directories.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/failure.h"
#include "fuzz_support.h"
#include "input/twin_names.h"
#include "run/exit_status.h"
#include "run/run.h"
#include "base/failure.h"
#include "run/analyzer.h"
#include "stats/ranking_file.h"
#include "stats/time_histogram.h"
#include "text/fields.h"

using namespace kst3x;

namespace {

const std::array<std::string, 5> kRankingPaths = {"data\\kstcalls.txt", "data\\kstmsgs.txt",
                                                  "data\\kstuls.txt", "data\\kstdls.txt",
                                                  "data\\kstlst10.txt"};
const std::string kTimesPath = "data\\ksttimes.txt";

// Keys compared as the fake resolves names: ignoring ASCII case.
std::string Folded(const std::string& key) {
  return UpperAscii(key);
}

bool Present(const std::vector<std::string_view>& parts, std::size_t index) {
  return index < parts.size() && parts[index] != fuzz::kMissingFile;
}

// Where the run may write, as the settings say: the six bulletins with the
// twins and pages beside them, the index page and JSON file beside the
// call-time bulletin, and the statistics files in the data directory (which
// need not be "data").
struct Targets {
  std::set<std::string> bulletins;        // folded keys, the files beside them included
  std::vector<std::string> rankingPaths;  // in kRankingKinds order
  std::string timesPath;
};

Targets TargetsOf(FakeFileSystem& fs) {
  Targets targets;
  std::string dataDir = fuzz::kDataDir;
  try {
    Settings s = LoadSettings(fs);
    for (const std::string& path : BulletinPaths(s)) {
      targets.bulletins.insert(Folded(fs.Key(path)));
      for (BulletinFormat format : s.formats.twins) {
        targets.bulletins.insert(Folded(fs.Key(TwinPath(path, format, s.formats))));
      }
      if (s.formats.html) targets.bulletins.insert(Folded(fs.Key(PagePath(path))));
    }
    if (s.formats.html) {
      targets.bulletins.insert(Folded(fs.Key(BesideCallTimeBulletin(s, kIndexPageName))));
    }
    if (s.formats.json) {
      targets.bulletins.insert(Folded(fs.Key(BesideCallTimeBulletin(s, kBoardJsonFile))));
    }
    dataDir = s.dataDir;
  } catch (const Failure&) {
  }
  for (RankingKind kind : kRankingKinds) {
    targets.rankingPaths.push_back(dataDir + KindInfo(kind).fileName);
  }
  targets.timesPath = dataDir + kTimesFile;
  return targets;
}

// The files whose content the run changed or created, by key.
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const FakeFileSystem& fs) {
  std::vector<std::string> changed;
  for (const auto& [key, content] : fs.files) {
    auto old = before.find(key);
    if (old == before.end() || old->second != content) changed.push_back(key);
  }
  return changed;
}

void RequireOnlyOwnFilesWritten(const std::vector<std::string>& changed,
                                const std::set<std::string>& allowed) {
  for (const std::string& key : changed) {
    if (allowed.count(Folded(key)) == 0) {
      std::fprintf(stderr, "written: %s\n", key.c_str());
      fuzz::Require(false, "the run writes only its statistics files and bulletins");
    }
  }
}

// A statistics file that a bulletin path also names may legitimately hold a
// bulletin; only files the run owns alone are checked for shape.
void RequireStatisticsShapes(const FakeFileSystem& fs, const std::vector<std::string>& changed,
                             const Targets& targets) {
  const std::set<std::string>& bulletins = targets.bulletins;
  auto written = [&](const std::string& path) {
    std::string key = Folded(fs.Key(path));
    if (bulletins.count(key)) return false;
    for (const std::string& c : changed) {
      if (Folded(c) == key) return true;
    }
    return false;
  };
  for (std::size_t i = 0; i < targets.rankingPaths.size(); ++i) {
    if (written(targets.rankingPaths[i])) {
      fuzz::RequireRankingFileShape(fs.Content(targets.rankingPaths[i]),
                                    KindInfo(kRankingKinds[i]).fileName);
    }
  }
  if (written(targets.timesPath)) fuzz::RequireCallTimeFileShape(fs.Content(targets.timesPath));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
  FakePlatform fake;
  FakeFileSystem& fs = fake.fs;
  fuzz::AddBoardDirectories(fs);

  if (Present(parts, 0)) fs.AddFile(kSettingsFile, std::string(parts[0]));
  if (Present(parts, 1)) fuzz::AddDropFile(fs, std::string(parts[1]));
  if (Present(parts, 2)) fs.AddFile("data\\KST3X.LST", std::string(parts[2]));
  for (std::size_t i = 0; i < kRankingPaths.size(); ++i) {
    if (Present(parts, 3 + i)) fs.AddFile(kRankingPaths[i], std::string(parts[3 + i]));
  }
  if (Present(parts, 8)) fs.AddFile(kTimesPath, std::string(parts[8]));
  std::vector<std::string> args;
  if (Present(parts, 9)) args.emplace_back(parts[9]);

  const Targets targets = TargetsOf(fs);
  std::set<std::string> allowed = targets.bulletins;
  for (const std::string& path : targets.rankingPaths) allowed.insert(Folded(fs.Key(path)));
  allowed.insert(Folded(fs.Key(targets.timesPath)));
  const std::map<std::string, std::string> before = fs.files;

  int status = RunAnalyzer(args, fake.platform);

  fuzz::Require(status == kExitOk || status == kExitFailure, "the exit status is 0 or 255");
  if (status == kExitFailure) {
    fuzz::Require(fake.console.err.starts_with("kst3x: "), "a failure is reported on stderr");
  }
  const std::vector<std::string> changed = ChangedFiles(before, fs);
  RequireOnlyOwnFilesWritten(changed, allowed);
  RequireStatisticsShapes(fs, changed, targets);
  return 0;
}
