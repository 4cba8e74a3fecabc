#include "run/command_line.h"

#include "base/version.h"
#include "input/option_table.h"
#include "input/settings.h"
#include "run/run.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// "--config PATH" and "--config=PATH"; false when there is no value.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& option,
               std::string& value) {
  const std::string& arg = args[i];
  if (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=') {
    value = arg.substr(option.size() + 1);
    return true;
  }
  if (arg != option || i + 1 == args.size()) return false;
  value = args[++i];
  return true;
}

bool HasValue(const std::string& arg, const std::string& option) {
  return arg == option || arg.starts_with(option + "=");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  line.configPath = kSettingsFile;
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded) {
      rest.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h" || arg == "/?") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--dry-run") {
      line.dryRun = true;
    } else if (HasValue(arg, "--config")) {
      if (!TakeValue(args, i, "--config", line.configPath)) line.wrong = "--config needs a value";
    } else if (HasValue(arg, "--drop-file")) {
      std::string path;
      if (TakeValue(args, i, "--drop-file", path)) {
        line.dropFile = path;
      } else {
        line.wrong = "--drop-file needs a value";
      }
    } else if (HasValue(arg, "--seed")) {
      std::string path;
      if (TakeValue(args, i, "--seed", path)) {
        line.seedFile = path;
      } else {
        line.wrong = "--seed needs a value";
      }
    } else if (HasValue(arg, "--seed-form")) {
      std::string form;
      if (!TakeValue(args, i, "--seed-form", form)) {
        line.wrong = "--seed-form needs a value";
      } else if (!(line.seedForm = UserBaseFormNamed(form))) {
        line.wrong = "--seed-form takes " + UserBaseFormNames() + ", not \"" + form + "\"";
      }
    } else if (HasValue(arg, "--seed-name")) {
      std::string name;
      if (!TakeValue(args, i, "--seed-name", name)) {
        line.wrong = "--seed-name needs a value";
      } else if (UpperAscii(name) == "ALIAS" || UpperAscii(name) == "REAL") {
        line.seedName = UpperAscii(name) == "ALIAS" ? SeedName::Alias : SeedName::Real;
      } else {
        line.wrong = "--seed-name takes alias or real, not \"" + name + "\"";
      }
    } else if (arg.starts_with("--")) {
      line.wrong = "unknown option " + arg;
    } else {
      rest.push_back(arg);
    }
    if (!line.wrong.empty()) {
      line.action = CommandLine::Wrong;
      return line;
    }
  }
  line.action = help ? CommandLine::Help : version ? CommandLine::Version : CommandLine::Run;
  for (const std::string& arg : rest) {
    if (!line.tail.empty()) line.tail += ' ';
    line.tail += arg;
  }
  if (line.action == CommandLine::Run) {
    if (!line.seedFile && (line.seedForm || line.seedName != SeedName::HostsLine10)) {
      line.wrong = "--seed-form and --seed-name go with --seed";
    } else if (line.seedFile && line.dropFile) {
      line.wrong = "--seed reads no drop file: leave out --drop-file";
    } else if (line.seedFile && IsResetTail(line.tail)) {
      line.wrong = "--seed and /RT are two runs: give one";
    }
    if (!line.wrong.empty()) line.action = CommandLine::Wrong;
  }
  return line;
}

std::string UsageText() {
  return "Usage: kst3x [--config PATH] [--drop-file PATH] [--dry-run] [/RT]\n"
         "       kst3x [--config PATH] [--dry-run] --seed FILE [--seed-form FORM]\n"
         "             [--seed-name alias|real]\n"
         "       kst3x --help | -h | /?\n"
         "       kst3x --version\n"
         "\n"
         "Counts the caller described by DOOR.SYS in the statistics files and\n"
         "rewrites the six bulletins. Run it after every call, in the folder that\n"
         "holds kst3x.cfg.\n"
         "\n"
         "  /RT                reset the Times of Incoming Calls totals instead\n"
         "  --config PATH      read the settings from PATH instead of kst3x.cfg;\n"
         "                     the paths in it stay relative to the current folder\n"
         "  --drop-file PATH   read the caller from PATH, or from door.sys (any case)\n"
         "                     in the folder PATH, instead of the settings' line 3\n"
         "  --dry-run          run without writing anything or taking the lock, then\n"
         "                     report what a real run would write, where it would\n"
         "                     stop and why\n"
         "  --seed FILE        fold the users of the host's user base FILE into the\n"
         "                     four top-ten lists, as if each had called with those\n"
         "                     totals; no drop file is read, no call counted\n"
         "  --seed-form FORM   read FILE as FORM (else told by its signature):\n"
         "                     " +
         UserBaseFormNames() +
         "\n"
         "  --seed-name NAME   alias or real: which of the host's two names to seed\n"
         "                     (else the one its DOOR.SYS line 10 holds)\n"
         "  --help, -h, /?     this text\n"
         "  --version          the version and the licence\n"
         "  --                 the arguments after it are no options\n"
         "\n" +
         OptionLinesHelp(OptionTable()) +
         "\n"
         "Exit status: 0 at every planned end, 255 when a failure stopped the run\n"
         "(with --dry-run: when a real run would fail).\n";
}

std::string VersionLine() {
  return VersionText("kst3x");
}

}  // namespace kst3x
