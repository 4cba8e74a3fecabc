// A caller log "kstlog.txt" as a person may have edited it, its period
// files and latest totals beside it, under a whole ranked call: the run
// succeeds, the log ends with the call's one line, whole, every period file
// reads back as written, and a rerun of the same drop file changes none of
// them.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "run/analyzer.h"
#include "stats/call_periods.h"
#include "support/board.h"

using namespace kst3x;

namespace {

std::string LastLine(const std::string& text) {
  std::size_t end = text.size() - 2;  // before the last CR LF
  std::size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> parts = fuzz::SplitParts(data, size);
  const std::string dir(fuzz::kDataDir);
  const char* files[] = {kLogFile, kWeekFile, kLatestTotalsFile};
  FakePlatform fake;
  fuzz::AddBoardDirectories(fake.fs);
  fake.fs.AddFile("kst3x.cfg", fuzz::BoardSettingsText() +
                                   "CallLog = 3\r\nPeriods = week\r\n"
                                   "PeriodBulletin week callers = bulletins\\WEEK.BBS\r\n");
  for (std::size_t i = 0; i < parts.size() && i < 3; ++i) {
    if (parts[i] != fuzz::kMissingFile) fake.fs.AddFile(dir + files[i], std::string(parts[i]));
  }
  fuzz::AddDropFile(fake.fs, DropFile(RemoteCaller()));
  fake.clock.reading = {"01-08-2024", "12:00:00"};
  fuzz::Require(RunAnalyzer({}, fake.platform) == 0, "a ranked call with any log succeeds");
  const std::string log = fake.fs.Content(dir + kLogFile);
  fuzz::Require(log.ends_with("\r\n"), "the log ends with a whole line");
  std::optional<LoggedCall> last = ParseLogLine(LastLine(log));
  fuzz::Require(last && DateText(last->date) == "01-08-2024" && last->name.starts_with("JOHN"),
                "the log's last line is the call's");
  PeriodFigures week = ParsePeriodFile(fake.fs.Content(dir + kWeekFile));
  fuzz::Require(PeriodFileText(week) == fake.fs.Content(dir + kWeekFile),
                "the week file reads back as written");
  fuzz::Require(week.span && week.fingerprint == last->fingerprint, "the week holds the call");
  LatestTotals latest = ParseLatestTotals(fake.fs.Content(dir + kLatestTotalsFile));
  fuzz::Require(LatestTotalsText(latest) == fake.fs.Content(dir + kLatestTotalsFile),
                "the latest totals read back as written");
  fuzz::Require(FindLatest(latest, last->name) == last->totals, "the latest totals are the call's");

  std::string weekText = fake.fs.Content(dir + kWeekFile);
  std::string latestText = fake.fs.Content(dir + kLatestTotalsFile);
  fuzz::Require(RunAnalyzer({}, fake.platform) == 0, "a rerun succeeds");
  fuzz::Require(fake.fs.Content(dir + kLogFile) == log, "a rerun logs nothing");
  fuzz::Require(fake.fs.Content(dir + kWeekFile) == weekText, "a rerun gains nothing");
  fuzz::Require(fake.fs.Content(dir + kLatestTotalsFile) == latestText,
                "a rerun leaves the latest totals");
  return 0;
}
