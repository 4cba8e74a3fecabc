#include "run/analyzer.h"

#include "platform/quiet_console.h"
#include "run/command_line.h"
#include "run/dry_run.h"
#include "run/exit_status.h"
#include "run/run.h"
#include "run/run_log.h"
#include "run/run_state.h"

namespace kst3x {

namespace {

// Help and version read nothing and touch nothing: no banner, no lock.
int AnswerWithoutRunning(const CommandLine& line, Console& console) {
  switch (line.action) {
    case CommandLine::Wrong:
      console.PrintErrorLine("kst3x: " + line.wrong);
      console.PrintErrorLine("Try 'kst3x --help'.");
      return kExitFailure;
    case CommandLine::Help:
      console.Print(UsageText());
      break;
    case CommandLine::Version:
      console.PrintLine(VersionLine());
      break;
    case CommandLine::Run:
      break;
  }
  console.Flush();
  return kExitOk;
}

}  // namespace

int RunAnalyzer(const std::vector<std::string>& args, const Platform& platform) {
  CommandLine line = ParseCommandLine(args);
  if (line.action != CommandLine::Run) return AnswerWithoutRunning(line, platform.console);
  for (const std::string& warning : line.warnings) {
    platform.console.PrintErrorLine("kst3x: " + warning);
  }
  QuietConsole quiet(&platform.console);
  // Quiet, the tones and pauses that go with the text on the screen go too.
  Platform run = line.quiet
                     ? Platform{platform.fs, quiet, quiet, quiet, platform.clock, platform.locker}
                     : platform;
  if (line.dryRun) return DryRun(line, run);
  const std::int64_t start = platform.clock.Milliseconds();
  RunState state;
  int status = RunWith(line, run, state);
  // The next node's run need not wait for the log: one write keeps lines whole.
  state.dataDirLock.reset();
  AppendRunLog(state, run, start);
  return status;
}

}  // namespace kst3x
