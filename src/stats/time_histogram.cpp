#include "stats/time_histogram.h"

#include <cstddef>

#include "platform/failure.h"
#include "stats/ranking_file.h"
#include "text/dos_text.h"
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

// The band of a call time: the number its first two characters begin with.
std::size_t BandOf(const std::string& callTime) {
  double hour = ReadNumber(std::string_view(callTime).substr(0, 2));
  constexpr double kBandEnds[] = {4, 8, 12, 16, 18, 20, 22};
  std::size_t band = 0;
  while (band < std::size(kBandEnds) && hour >= kBandEnds[band]) ++band;
  return band;
}

// Reads the counters and the since-line; lines the file lacks read as 0 and
// as an empty since-line, and lines after the ninth are never read.
TimeHistogram ReadTimesFile(DosTextReader& reader, float thisCall) {
  TimeHistogram histogram;
  histogram.total = thisCall;
  TextLine line;
  for (float& counter : histogram.counters) {
    counter = reader.ReadLine(line, KeepRule{kCounterKeep})
                  ? static_cast<float>(ReadCounter(line.kept))
                  : 0.0f;
    histogram.total = AddSingle(histogram.total, counter);
  }
  if (reader.ReadLine(line)) histogram.sinceLine = line.kept;
  histogram.totalText = BareNumberText(histogram.total);
  return histogram;
}

std::string TimesFileText(const TimeHistogram& histogram) {
  DosTextWriter writer;
  for (float counter : histogram.counters) writer.Line(NumberText(counter));
  writer.Line(histogram.sinceLine);
  return writer.content();
}

}  // namespace

TimeHistogram UpdateTimeHistogram(const CallerRecord& caller, const std::string& statsPath,
                                  const Platform& platform) {
  TimeHistogram histogram;
  {
    // Closed before the file is replaced.
    std::unique_ptr<DosTextReader> reader = OpenRankingFile(platform.fs, statsPath, kTimesSeedLine);
    histogram = ReadTimesFile(*reader, 1);
  }
  float& counter = histogram.counters[BandOf(caller.callTime)];
  counter = AddSingle(counter, 1);
  platform.fs.ReplaceFile(statsPath, TimesFileText(histogram), FileRole::Statistics);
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
