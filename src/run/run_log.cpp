/*
 * Turns the finished state of a run into one text line and appends it to the log file the settings
 * name. AppendRunLog takes the duration from the clock and has RunLogLine build the line, which
 * gets its node from NodeOf and its outcome from RunFate. The state is only read here, so the
 * run's outcome has to be filled in before the call.
 */
#include "run/run_log.h"

#include <cstdio>

#include "base/failure.h"
#include "bulletin/inert_text.h"
#include "input/fate_words.h"
#include "run/run_state.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// A field's text inside double quotes: inert, and no quote or line end of its own.
std::string QuotedField(std::string_view text) {
  // MakeInert goes first and the quote swap second, so the only double quotes in the result are
  // the two added around it.
  std::string inert = MakeInert(text);
  for (char& c : inert) {
    if (c == '"') c = '\'';
  }
  return "\"" + inert + "\"";
}

// The folder of the drop file: the node, as the host's layout names it.
std::string NodeOf(const RunState& state) {
  std::string path =
      state.outcome.dropFilePath.empty() ? state.settings.dropFileDir : state.outcome.dropFilePath;
  // Either separator counts, so C:\NODE3\DOOR.SYS gives C:\NODE3.
  std::size_t cut = path.find_last_of("\\/");
  if (cut != std::string::npos) path.resize(cut);
  return path.empty() ? "." : path;
}

}  // namespace

std::string RunFate(const RunState& state) {
  const RunOutcome& outcome = state.outcome;
  // The order of the tests matters: a failure hides whatever else the state holds, and a seed, a
  // reset or a skipped file is settled before the reading is looked at.
  if (!outcome.failure.empty()) {
    std::string message = outcome.failure;
    if (message.starts_with("kst3x: ")) message.erase(0, 7);
    return "failed: " + message;
  }
  if (outcome.seed) return "seeded";
  if (outcome.reset) return "reset";
  if (!outcome.skipped.empty()) {
    // Told apart by the opening words of the message alone, so rewording it where it is made
    // changes the fate logged.
    return outcome.skipped.starts_with("Drop file already counted") ? "skipped as counted"
                                                                    : "skipped as too old";
  }
  if (!outcome.reading) return "not read";
  std::string fate;
  switch (ReasonFor(*outcome.reading)) {
    case FateReason::LocalNotCounted:
      fate = "local, not counted";
      break;
    case FateReason::Refused:
      fate = "refused";
      break;
    case FateReason::LockedOut:
      fate = "locked out";
      break;
    case FateReason::LocalByPort:
    case FateReason::LocalBySpeed:
    case FateReason::SpeedReadsZero:
      fate = "local";
      break;
    case FateReason::Ranked:
      fate = "counted";
      break;
  }
  return outcome.finished ? fate + ", finishing an earlier run" : fate;
}

std::string RunLogLine(const RunState& state, const std::string& stamp, std::int64_t milliseconds) {
  const std::optional<DropFileReading>& reading = state.outcome.reading;
  std::string line = stamp + " node=" + QuotedField(NodeOf(state));
  std::string name = reading ? reading->caller.name : "";
  // The record fills the name with middle dots; the log shows the name alone.
  while (!name.empty() && (name.back() == '\xFA' || name.back() == ' ')) name.pop_back();
  line += " caller=" + QuotedField(name);
  line += " fate=" + QuotedField(RunFate(state));
  // A failed run logs files=0, even when its forecast had found some.
  line +=
      " files=" + std::to_string(state.outcome.failure.empty() ? state.outcome.filesForeseen : 0);
  // The remainder is padded to three digits: 12045 milliseconds print as took=12.045s.
  char took[32];
  std::snprintf(took, sizeof took, " took=%lld.%03llds\r\n",
                static_cast<long long>(milliseconds / 1000),
                static_cast<long long>(milliseconds % 1000));
  return line + took;
}

void AppendRunLog(const RunState& state, const Platform& platform, std::int64_t startMilliseconds) {
  const std::string& path = state.settings.logFile;
  if (!state.outcome.settingsRead || path.empty()) return;
  std::int64_t took = platform.clock.Milliseconds() - startMilliseconds;
  // A Failure ends here as a warning, so the log cannot change how the run ends; other exceptions
  // pass through.
  try {
    platform.fs.AppendToFile(path, RunLogLine(state, platform.clock.IsoStamp(), took), Durable::No);
  } catch (const Failure& failure) {
    platform.console.PrintErrorLine(std::string("kst3x: warning: cannot write the log: ") +
                                    failure.what());
  }
}

}  // namespace kst3x
