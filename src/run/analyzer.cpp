#include "run/analyzer.h"

#include "run/command_line.h"
#include "run/dry_run.h"
#include "run/exit_status.h"
#include "run/run.h"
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
  if (line.dryRun) return DryRun(line, platform);
  RunState state;
  return RunWith(line, platform, state);
}

}  // namespace kst3x
