/*
 * Random runs of calls are pushed through the text of the three period files and of the latest
 * totals, and the result is held against sums taken straight from the log. Each call reads its
 * files back from text, takes its gain from the totals logged last, folds it in and writes the
 * text again, so a fault in reading, folding or writing shows up as a difference. A second
 * property writes single log lines and reads them back, whole and cut short.
 */
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <map>

#include "stats/call_periods.h"

namespace kst3x {
namespace {

// Pads with blanks to 25 characters and cuts what is longer, so that a name is the same key
// wherever it is looked up.
std::string NameField(const std::string& name) {
  std::string out = name;
  out.resize(25, ' ');
  return out;
}

// What the period files must hold: from the whole log, every call's gain
// against the same name's call before it, summed over the calls in `span`.
PeriodFigures BruteForce(const std::vector<LoggedCall>& log, const PeriodSpan& span) {
  PeriodFigures out;
  out.span = span;
  std::map<std::string, CallTotals> latest;
  for (const LoggedCall& call : log) {
    auto found = latest.find(call.name);
    CallGain gain = GainOf(found == latest.end() ? std::optional<CallTotals>()
                                                 : std::optional<CallTotals>(found->second),
                           call.totals);
    // Stored before the span test below, because a call outside the span is still the one its
    // caller's next call is measured against. With totals of 5 calls on the last day before the
    // span and 7 on its first day, the gain inside is 2.
    latest[call.name] = call.totals;
    if (call.date < span.start || call.date > span.end) continue;
    auto in = std::find_if(out.callers.begin(), out.callers.end(),
                           [&](const PeriodCaller& c) { return c.name == call.name; });
    if (in == out.callers.end()) {
      out.callers.push_back({call.name, call.town, gain.gain, call.date});
      continue;
    }
    in->town = call.town;
    in->last = call.date;
    in->gain.calls += gain.gain.calls;
    in->gain.messages += gain.gain.messages;
    in->gain.uploads += gain.gain.uploads;
    in->gain.uploadKilobytes += gain.gain.uploadKilobytes;
    in->gain.downloads += gain.gain.downloads;
    in->gain.downloadKilobytes += gain.gain.downloadKilobytes;
  }
  return out;
}

struct Step {
  int name;               // one of a few, so that callers come back
  int daysOn;             // after the call before
  std::vector<int> grow;  // added to each of the six totals
  bool reset;             // the host starts the caller's totals anew
};

CallTotals Grown(CallTotals t, const Step& step) {
  // A reset leaves one call and nothing else, which can fall below the totals before it and so
  // brings the went-down case into the runs.
  if (step.reset) return {1, 0, 0, 0, 0, 0};
  t.calls += 1 + static_cast<std::uint64_t>(step.grow[0]);
  t.messages += static_cast<std::uint64_t>(step.grow[1]);
  t.uploads += static_cast<std::uint64_t>(step.grow[2]);
  t.uploadKilobytes += static_cast<std::uint64_t>(step.grow[3]);
  t.downloads += static_cast<std::uint64_t>(step.grow[4]);
  t.downloadKilobytes += static_cast<std::uint64_t>(step.grow[5]);
  return t;
}

RC_GTEST_PROP(CallPeriodsProperty, EveryPeriodListIsTheSumOverTheLog, ()) {
  const WeekStart weekStart = *rc::gen::element(WeekStart::Monday, WeekStart::Sunday);
  // The upper bound is left out, so there are 1 to 13 names; above ten, the top ten has callers to
  // leave out.
  const int names = *rc::gen::inRange(1, 14);
  const auto steps = *rc::gen::container<std::vector<Step>>(rc::gen::build<Step>(
      rc::gen::set(&Step::name, rc::gen::inRange(0, names)),
      rc::gen::set(&Step::daysOn, rc::gen::weightedOneOf<int>({{6, rc::gen::just(0)},
                                                               {3, rc::gen::inRange(1, 5)},
                                                               {1, rc::gen::inRange(5, 400)}})),
      rc::gen::set(&Step::grow, rc::gen::container<std::vector<int>>(6, rc::gen::inRange(0, 40))),
      rc::gen::set(&Step::reset, rc::gen::weightedOneOf<bool>(
                                     {{19, rc::gen::just(false)}, {1, rc::gen::just(true)}}))));
  // Up to 799 days past 12-20-2023, so runs can start on either side of a year's end and of
  // 02-29-2024.
  DayNumber day = *ParseDate("12-20-2023") + *rc::gen::inRange(0, 800);

  std::vector<LoggedCall> log;
  std::map<std::string, CallTotals> host;  // what the host's drop files say
  std::string latestText = LatestTotalsText({});
  std::array<std::string, 3> periodText;
  for (Period period : kPeriods) periodText[static_cast<std::size_t>(period)] = "";
  int n = 0;
  for (const Step& step : steps) {
    day += step.daysOn;
    LoggedCall call;
    call.date = day;
    call.time = "12:00";
    call.name = NameField("CALLER " + std::to_string(step.name));
    call.town = NameField("TOWN " + std::to_string(n % 3));
    call.town.resize(30, ' ');
    call.speed = "   38400";
    // A name not yet in the map starts from zero totals, so a first call without a reset shows 1
    // to 40 calls.
    call.totals = Grown(host[call.name], step);
    host[call.name] = call.totals;
    char fp[17];
    std::snprintf(fp, sizeof fp, "%016x", ++n);
    call.fingerprint = fp;
    log.push_back(call);

    // As a run does it: each file read back from its text, folded and written.
    LatestTotals latest = ParseLatestTotals(latestText);
    // Has to come before SetLatest below, which puts this call's totals in place of those the gain
    // is measured from.
    CallGain gain = GainOf(FindLatest(latest, call.name), call.totals);
    for (Period period : kPeriods) {
      std::string& text = periodText[static_cast<std::size_t>(period)];
      PeriodFigures figures = ParsePeriodFile(text);
      FoldIntoPeriod(figures, period, weekStart, day, call.name, call.town, gain, call.fingerprint);
      text = PeriodFileText(figures);
    }
    SetLatest(latest, call.name, call.totals);
    latest.fingerprint = call.fingerprint;
    latestText = LatestTotalsText(latest);
  }
  for (Period period : kPeriods) {
    PeriodFigures kept = ParsePeriodFile(periodText[static_cast<std::size_t>(period)]);
    if (log.empty()) {
      RC_ASSERT(!kept.span.has_value());
      continue;
    }
    // Days do not go back here, since daysOn is 0 or more, so the last call's day decides the span
    // the file must hold.
    PeriodFigures expected = BruteForce(log, SpanOf(period, weekStart, day));
    // BruteForce sets no fingerprint; the file keeps that of the last call folded.
    expected.fingerprint = log.back().fingerprint;
    RC_ASSERT(kept == expected);
    for (RankingKind kind : {RankingKind::Calls, RankingKind::Messages, RankingKind::Uploads,
                             RankingKind::Downloads}) {
      RC_ASSERT(PeriodTopTen(kept, kind).slots == PeriodTopTen(expected, kind).slots);
    }
  }
}

// The log's lines read back as written, and a line cut anywhere is no call.
RC_GTEST_PROP(CallPeriodsProperty, LogLinesReadBackAndTornLinesDoNot, ()) {
  LoggedCall call;
  call.date = *ParseDate("01-01-1990") + *rc::gen::inRange(0, 20000);
  call.time = "23:59";
  call.node = *rc::gen::inRange(0, 100000);
  call.name = NameField(*rc::gen::container<std::string>(rc::gen::inRange<char>('A', 'Z')));
  call.name.resize(25, ' ');
  call.town = std::string(30, '\xfa');
  call.speed = "   Local";
  call.totals = {*rc::gen::inRange<std::uint64_t>(0, 9999999999),
                 *rc::gen::inRange<std::uint64_t>(0, 999999),
                 0,
                 7,
                 0,
                 9999999};
  call.fingerprint = "0123456789abcdef";
  std::string line = LogLine(call);
  RC_ASSERT(ParseLogLine(std::string_view(line).substr(0, line.size() - 2)) == call);
  RC_ASSERT(TailHoldsFingerprint(line, call.fingerprint));
  // The cut leaves at most size - 2 characters, so even a line lacking nothing but its
  // two-character ending must not count as holding its fingerprint.
  std::size_t cut = *rc::gen::inRange<std::size_t>(0, line.size() - 1);
  RC_ASSERT(!TailHoldsFingerprint(std::string_view(line).substr(0, cut), call.fingerprint));
}

}  // namespace
}  // namespace kst3x
