#include "stats/time_histogram.h"

#include <cstddef>
#include <cstdint>

#include "base/failure.h"
#include "stats/ranking_file.h"
#include "text/dos_text.h"
#include "text/fields.h"
#include "text/number.h"

namespace kst3x {

namespace {

// A counter line is one short number; what lies beyond this many bytes of a
// line cannot belong to it in any file the program wrote.
constexpr std::size_t kCounterKeep = 4096;

// Single-precision addition held within the float range, so a hand-edited
// huge counter saturates instead of becoming infinite.
float AddSingle(float a, float b) {
  return static_cast<float>(SaturatingAdd(static_cast<double>(a), static_cast<double>(b)));
}

// Where the since-line lies in the file read: it is copied from there to the
// new file, so a line of any length is never held.
struct SinceSpan {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// Reads the counters and the since-line; lines the file lacks read as 0 and
// as an empty since-line, and lines after the ninth are never read. Of the
// since-line only what the bulletin can show is kept.
TimeHistogram ReadTimesFile(DosTextReader& reader, float thisCall, SinceSpan* since = nullptr) {
  TimeHistogram histogram;
  histogram.total = thisCall;
  TextLine line;
  for (float& counter : histogram.counters) {
    counter = reader.ReadLine(line, KeepRule{kCounterKeep})
                  ? static_cast<float>(ReadCounter(line.kept))
                  : 0.0f;
    histogram.total = AddSingle(histogram.total, counter);
  }
  std::uint64_t start = reader.Offset();
  if (reader.ReadLine(line, KeepRule{kBoxWidth})) {
    histogram.sinceLine = line.kept;
    if (since != nullptr) *since = SinceSpan{start, line.length};
  }
  histogram.totalText = BareNumberText(histogram.total);
  return histogram;
}

std::string CountersText(const TimeHistogram& histogram) {
  DosTextWriter writer;
  for (float counter : histogram.counters) writer.Line(NumberText(counter));
  return writer.content();
}

std::string TimesFileText(const TimeHistogram& histogram) {
  return CountersText(histogram) + DosTextWriter().Line(histogram.sinceLine).content();
}

}  // namespace

std::size_t CallTimeBand(std::string_view callTime) {
  double hour = ReadNumber(callTime.substr(0, 2));
  constexpr double kBandEnds[] = {4, 8, 12, 16, 18, 20, 22};
  std::size_t band = 0;
  while (band < std::size(kBandEnds) && hour >= kBandEnds[band]) ++band;
  return band;
}

TimeHistogram UpdateTimeHistogram(const CallerRecord& caller, const std::string& statsPath,
                                  const Platform& platform) {
  std::unique_ptr<DosTextReader> reader = OpenRankingFile(platform.fs, statsPath, kTimesSeedLine);
  SinceSpan since;
  TimeHistogram histogram = ReadTimesFile(*reader, 1, &since);
  float& counter = histogram.counters[CallTimeBand(caller.callTime)];
  counter = AddSingle(counter, 1);
  std::string counters = CountersText(histogram);
  // The old file goes with the content: its since-line is copied from it.
  FileContent content(counters);
  content.AddFrom(reader->TakeFile(), since.offset, since.length).Add("\r\n");
  platform.fs.ReplaceFile(statsPath, std::move(content), FileRole::Statistics);
  return histogram;
}

TimeHistogram ResetTimeHistogram(const std::string& statsPath, const Platform& platform) {
  // One replacement rather than delete-then-create: a failure in between
  // would lose the whole period's counts.
  ClockReading now = platform.clock.Now();
  TimeHistogram zero;
  zero.sinceLine = now.date + " at " + now.time;
  platform.fs.ReplaceFile(statsPath, TimesFileText(zero), FileRole::Statistics);

  ClockReading shown = platform.clock.Now();
  platform.console.PrintLine("Reset totals in " + statsPath + " to 0 and");
  platform.console.PrintLine("set beginning time to " + shown.date + " at " + shown.time + ".");
  platform.pauser.Pause(20000);
  zero.totalText = BareNumberText(zero.total);
  return zero;
}

TimeHistogram ReadTimeHistogram(FileReader& files, const std::string& statsPath) {
  OpenResult opened = files.OpenForReading(statsPath);
  if (opened.status == OpenStatus::NotFound) {
    TimeHistogram none;
    none.totalText = BareNumberText(none.total);
    return none;
  }
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, statsPath);
  DosTextReader reader(std::move(opened.file), statsPath);
  return ReadTimesFile(reader, 0);
}

}  // namespace kst3x
