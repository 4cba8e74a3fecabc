/*
 * Plays a run through RunWith on a file system that records writes, then judges it from two
 * things: the records in their order and the RunState left behind. ForeseeRun does so silently and
 * gives back a short forecast; DryRun lets the run's own text through and prints a report after
 * it. The index of the first failed write is the pivot of both: what stands before it would reach
 * the disk unless the run stops beforehand, and what stands after it is only a further problem.
 */
#include "run/dry_run.h"

#include <map>
#include <set>

#include "base/failure.h"
#include "input/drop_file.h"
#include "input/drop_file_choice.h"
#include "input/fate_words.h"
#include "platform/quiet_console.h"
#include "run/command_line.h"
#include "run/exit_status.h"
#include "run/history_step.h"
#include "run/run.h"
#include "run/run_state.h"
#include "run/run_log.h"
#include "run/seed_run.h"
#include "text/fields.h"
#include "text/number.h"

namespace kst3x {

namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The widest name of a settings line and a blank.
constexpr std::size_t kNameWidth = 20;

std::string LinePrefix(int line) {
  return line < 10 ? "  line  " + std::to_string(line) : "  line " + std::to_string(line);
}

void ReportSettings(const Settings& s, std::string& out) {
  out += "Settings: " + s.path + "\n";
  int line = 1;
  for (const SettingsLine& row : kSettingsLines) {
    // Each table row holds a pointer to a member of Settings, so the order of kSettingsLines alone
    // decides which number a value is shown under.
    out += LinePrefix(line++) + "  " + FitLeft(row.name, kNameWidth) + Quoted(s.*row.member) + "\n";
  }
  // Option lines and ignored lines together, in file order.
  std::map<int, std::string> later;
  for (const ReadOptionLine& option : s.optionLines) {
    std::string argument = option.argument.empty() ? "" : " " + option.argument;
    later[option.line] = "option " + option.name + argument + " = " + option.value;
  }
  for (const IgnoredSettingsLine& ignored : s.ignoredLines) {
    later[ignored.line] = "ignored, names no option: " + Quoted(ignored.text);
  }
  for (const auto& [number, text] : later) out += LinePrefix(number) + "  " + text + "\n";
  if (s.moreIgnoredLines > 0) {
    out += "  and " + std::to_string(s.moreIgnoredLines) + " more ignored lines\n";
  }
  for (const SettingsWarning& warning : s.warnings) {
    out += "  warning: " + WarningText(s, warning) + "\n";
  }
  if (s.moreWarnings > 0) out += "  and " + std::to_string(s.moreWarnings) + " more warnings\n";
  if (s.replacedOptionLines > 0) {
    out += "  and " + std::to_string(s.replacedOptionLines) +
           " option lines replaced by a later line of the same option\n";
  }
}

// The cases are tested from the kind of run down to the caller, each one returning, and later
// tests lean on earlier ones. An empty drop file path means an early stop only once seed and reset
// are ruled out, and `reading` is dereferenced only after the test that it exists.
void ReportCaller(const RunState& state, std::string& out) {
  const RunOutcome& outcome = state.outcome;
  if (outcome.seed) {
    const SeedTally& seed = *outcome.seed;
    // Three ends of a seed: folded; the form known but the lists left alone; and no form at all,
    // which is told as a file not read.
    if (seed.folded) {
      out += "Seed: " + SeedSummaryLine(seed) + "\n";
    } else if (!seed.form.empty()) {
      out += "Seed: " + seed.path + " read as " + seed.form + "; the lists were not folded.\n";
    } else {
      out += "Seed: " + seed.path + " not read; nothing would change.\n";
    }
    return;
  }
  if (outcome.reset) {
    out += "Reset run: the drop file is not read, only the call-time totals are reset.\n";
    return;
  }
  if (outcome.dropFilePath.empty()) {
    out += "Caller: not read; the run stops before the drop file.\n";
    return;
  }
  out += "Drop file: " + outcome.dropFilePath +
         (outcome.dropFileAge ? ", " + DropFileAgeText(*outcome.dropFileAge) : "") + "\n";
  for (const std::string& other : outcome.dropFileOthers) {
    out += "  not read: " + other + ", the same name in another case, not newer\n";
  }
  if (!outcome.skipped.empty()) {
    out += "Caller: would be skipped, counting nothing: " + outcome.skipped + "\n";
    return;
  }
  if (!outcome.reading) {
    out += "Caller: not counted; the drop file cannot be read.\n";
    return;
  }
  out += "Caller: " + FateText(*outcome.reading, FateReport::DryRunLine) + "\n";
  for (const std::string& effect : HostOptionEffects(*outcome.reading, state.settings.host,
                                                     outcome.dropFilePath, state.caller.callTime)) {
    out += "  " + effect + "\n";
  }
}

// Gives writes.size() when no write failed, so callers must compare with the size before they
// index. A failure in the third of five writes gives 2; an empty list gives 0.
std::size_t FirstFailure(const std::vector<DryWrite>& writes) {
  std::size_t i = 0;
  while (i < writes.size() && writes[i].failure.empty()) ++i;
  return i;
}

std::string Size(std::size_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// The message a real run would stop with for a write that fails.
std::string FailureMessage(const DryWrite& w) {
  return std::string("kst3x: ") + Failure(w.failure, w.path).what();
}

// The failure a real run foresees and stops at before its first write: one
// met after a write; one met before any stops the run there anyway.
std::string ForeseenStop(const RunState& state, const std::vector<DryWrite>& writes) {
  std::size_t first = FirstFailure(writes);
  // With the first failure at index 2, two files would already have been written, so the message
  // is returned. At index 0 nothing would have been written yet, and the empty string says that no
  // forecast is needed.
  if (first < writes.size()) return first > 0 ? FailureMessage(writes[first]) : "";
  // No write failed, but the run itself may have: the same rule holds, so its failure counts only
  // when at least one write came before it.
  return writes.empty() ? "" : state.outcome.failure;
}

void ReportWrites(const RunState& state, const std::vector<DryWrite>& writes, std::string& out) {
  std::size_t first = FirstFailure(writes);
  out += "Files a real run would write, in order:\n";
  const bool foreseen = !ForeseenStop(state, writes).empty();
  // `first` is 0 both for an empty list and for a failure at the very first write; either way no
  // file would be written.
  if (first == 0 || foreseen) {
    out += foreseen ? "  none: it foresees the failure below and stops before its first write\n"
                    : "  none\n";
  }
  // A foreseen failure empties this list altogether, since the real run then stops before the
  // writes that worked in the dry run.
  for (std::size_t i = 0; i < (foreseen ? 0 : first); ++i) {
    const DryWrite& w = writes[i];
    const char* verb = w.appended ? "  append  " : w.created ? "  create  " : "  replace ";
    out += verb + w.path + ", " + Size(w.size) + "\n";
  }
  const std::string& failure = state.outcome.failure;
  // A failed write is named before the run's own failure; when there are both, the latter is added
  // to the further problems below.
  if (first < writes.size()) {
    out += "A real run would stop with: " + FailureMessage(writes[first]) + "\n";
  } else if (!failure.empty()) {
    out += "A real run would stop with: " + failure + "\n";
  } else {
    out += "A real run would end without a failure.\n";
  }

  // After the stop, one problem per path: the first the run met there.
  std::set<std::string> seen{first < writes.size() ? writes[first].path : ""};
  std::vector<std::string> further;
  for (std::size_t i = first + 1; i < writes.size(); ++i) {
    // A write that worked is passed over before its path is put into `seen`, so a later failure on
    // the same path is still told. The insert fails for a path already there, which drops repeats.
    if (writes[i].failure.empty() || !seen.insert(writes[i].path).second) continue;
    further.push_back(FailureMessage(writes[i]));
  }
  if (first < writes.size() && !failure.empty()) further.push_back(failure);
  if (!further.empty()) {
    out += "Further problems after that point:\n";
    for (const std::string& problem : further) out += "  " + problem + "\n";
  }
}

}  // namespace

// A negative account number means that none is known, and the name stands alone; with no name
// either, the user counts as untold and the line is left out.
std::string JudgedForLine(const RunIdentity& identity) {
  auto shown = [](const Account& account) {
    if (account.number < 0) return account.name;
    std::string text = std::to_string(account.number);
    return account.name.empty() ? text : text + " (" + account.name + ")";
  };
  if (identity.user.number < 0 && identity.user.name.empty()) return "";
  std::string line = "Permissions judged for user " + shown(identity.user);
  for (std::size_t i = 0; i < identity.groups.size(); ++i) {
    // The first group brings ", group " when it is the only one and ", groups " otherwise; the
    // later ones are joined by ", ".
    line += (i == 0 ? identity.groups.size() == 1 ? ", group " : ", groups " : ", ") +
            shown(identity.groups[i]);
  }
  return line + ".\n";
}

// Both sources are asked because a write can be recorded as failed while `outcome.failure` is
// empty, and the run can fail with no failed write.
bool RealRunWouldFail(const RunState& state, const std::vector<DryWrite>& writes) {
  return !state.outcome.failure.empty() || FirstFailure(writes) < writes.size();
}

std::string DryRunReport(const RunState& state, const std::vector<DryWrite>& writes,
                         const RunIdentity& judgedFor) {
  std::string out = "\nDry run: nothing was written and no lock was taken.\n";
  if (state.outcome.settingsRead) ReportSettings(state.settings, out);
  ReportCaller(state, out);
  out += HistoryReport(state);
  ReportWrites(state, writes, out);
  out += JudgedForLine(judgedFor);
  if (state.outcome.settingsRead && !state.settings.logFile.empty()) {
    // RunFate sees only the state, not the recorded writes, so a failure found in those has to
    // take precedence here.
    const std::string fate = RealRunWouldFail(state, writes) ? "failed" : RunFate(state);
    out += "A real run would log one line to " + state.settings.logFile + ", its fate \"" + fate +
           "\".\n";
  }
  out += "A full disk, or a disk that fails, cannot be foreseen.\n";
  out += RealRunWouldFail(state, writes) ? "A real run would fail (status 255).\n"
                                         : "A real run would succeed (status 0).\n";
  return out;
}

Forecast ForeseeRun(const CommandLine& line, const Platform& platform) {
  DryRunFileSystem fs(platform.fs);
  NoLocker locker;
  QuietConsole quiet(nullptr);
  // The quiet console stands in for console, speaker and pauser alike; only the clock is the
  // platform's own, and reads go through the recording file system.
  Platform dry{fs, quiet, quiet, quiet, platform.clock, locker};
  RunState state;
  RunWith(line, dry, state, RunCheck::None);
  std::set<std::string> files;
  // Paths are compared in upper case, so "days.txt" and "DAYS.TXT" count as one file, as does a
  // file written twice. Writes that failed are counted too.
  for (const DryWrite& write : fs.writes()) files.insert(UpperAscii(write.path));
  return Forecast{ForeseenStop(state, fs.writes()), files.size()};
}

int DryRun(const CommandLine& line, const Platform& platform) {
  DryRunFileSystem fs(platform.fs);
  NoLocker locker;
  Platform dry{fs, platform.console, platform.speaker, platform.pauser, platform.clock, locker};
  RunState state;
  RunWith(line, dry, state, RunCheck::None);
  // The report needs the finished run: `state` and the records are complete only once RunWith has
  // returned, and the run's usual text should stand above it.
  platform.console.Print(DryRunReport(state, fs.writes(), fs.RunningAs()));
  platform.console.Flush();
  return RealRunWouldFail(state, fs.writes()) ? kExitFailure : kExitOk;
}

}  // namespace kst3x
