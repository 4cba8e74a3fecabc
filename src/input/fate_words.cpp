/*
 * Puts the outcome of a drop-file reading into words. FateText has ReasonFor reduce the reading to
 * a single FateReason, then passes both to the wording its report asks for. The two wordings
 * switch on that same reason, so they may differ in phrase but not in judgement. No state is kept
 * between calls.
 */
#include "input/fate_words.h"

#include "input/caller_fields.h"
#include "text/cp437.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// The name without the padding its field holds.
std::string CallerName(const CallerRecord& caller) {
  // Only the end of a copy is trimmed, so blanks or dots inside the name stay; a field of nothing
  // but padding gives an empty name.
  std::string name = caller.name;
  while (!name.empty() && (name.back() == kMiddleDot || name.back() == ' ')) name.pop_back();
  return name;
}

std::string VerdictText(const DropFileReading& reading, FateReason reason) {
  switch (reason) {
    case FateReason::LocalNotCounted:
      return "not counted: a local caller, and kst3x.cfg line 1 is NO";
    case FateReason::Refused:
      return "not counted: the analyzer prints \"" +
             InvalidDropFileMessage(reading.callerLineLength) + "\"";
    case FateReason::LockedOut:
      return "call-time chart only: the caller is on the lock-out list";
    case FateReason::LocalByPort:
      return "call-time chart only: line 1 names port COM0, a local session (LocalWhen),"
             " counted there, never ranked";
    case FateReason::LocalBySpeed:
      return "call-time chart only: a local caller is counted there, never ranked";
    case FateReason::SpeedReadsZero:
      return "call-time chart only: baud \"" + Cp437ToUtf8(reading.caller.baud) +
             "\" reads as zero, so the caller is never ranked";
    case FateReason::Ranked:
      break;
  }
  return "ranked: counted in the call-time chart and in the five rankings";
}

std::string DryRunText(const DropFileReading& reading, FateReason reason) {
  // Built ahead of the switch because three of its returns finish this text with their own "being
  // ..." clause.
  const std::string chartOnly =
      CallerName(reading.caller) + ": counted in the call-time chart only, ";
  switch (reason) {
    case FateReason::LocalNotCounted:
      return "not counted: a local caller, and settings line 1 is \"NO\"";
    case FateReason::Refused:
      return "not counted: the caller line is " + std::to_string(reading.callerLineLength) +
             " characters, not 93 (a value longer than its field)";
    case FateReason::LockedOut:
      return chartOnly + "being on the lock-out list";
    case FateReason::LocalByPort:
      return chartOnly + "being a local caller (line 1 names port COM0)";
    // Both speed reasons share one phrase here, while VerdictText keeps them apart.
    case FateReason::LocalBySpeed:
    case FateReason::SpeedReadsZero:
      return chartOnly + "being a local caller (line 2 reads as speed 0)";
    case FateReason::Ranked:
      break;
  }
  return CallerName(reading.caller) + ": ranked, counted in the chart and the five rankings";
}

}  // namespace

FateReason ReasonFor(const DropFileReading& reading) {
  switch (reading.fate) {
    case CallFate::NotCounted:
      return FateReason::LocalNotCounted;
    case CallFate::Refused:
      return FateReason::Refused;
    case CallFate::ChartOnly:
      // Several causes can hold at once and the first match wins: a locked-out caller on port COM0
      // gives LockedOut, not LocalByPort.
      if (reading.lockedOut) return FateReason::LockedOut;
      if (reading.local == LocalBy::Port) return FateReason::LocalByPort;
      // A speed that shows as local is taken as one, whatever LocalWhen says.
      if (reading.caller.baud == kLocalBaud) return FateReason::LocalBySpeed;
      // Reached by elimination, without testing the speed: a new cause of ChartOnly needs its own
      // check above, or it would be worded as a zero speed.
      return FateReason::SpeedReadsZero;
    case CallFate::Ranked:
      break;
  }
  return FateReason::Ranked;
}

std::string FateText(const DropFileReading& reading, FateReport report) {
  FateReason reason = ReasonFor(reading);
  return report == FateReport::Verdict ? VerdictText(reading, reason) : DryRunText(reading, reason);
}

}  // namespace kst3x
