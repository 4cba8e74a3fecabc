/*
 * Turns the argument words into one CommandLine value and holds the help and version texts.
 * Parsing has two stages: a loop takes the options out and keeps the other words in `rest`, then
 * the code after it joins those words into the tail and checks options that depend on each other.
 * The first wrong word ends the parse at once, while help and version are chosen only after the
 * whole line has been accepted. Nothing is printed here; errors and warnings travel back in the
 * result.
 */
#include "run/command_line.h"

#include "base/version.h"
#include "base/arguments.h"
#include "input/option_table.h"
#include "input/settings.h"
#include "run/run.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// The one warning of a word that looks like the reset but is none.
constexpr const char* kDashResetWarning =
    "warning: -RT is no option: this is a normal run, counting the call; the reset is /RT";

// Has to be asked before the letter-option test in the parser, which would otherwise turn "-rt"
// into an unknown option and stop the run instead of warning.
bool IsDashReset(const std::string& arg) {
  return arg.size() == 3 && UpperAscii(arg) == "-RT";
}

// "/R" must be the whole word, while "/RT" need only begin it: "/r" and "/rt5" pass, "/RX" does
// not.
bool IsSlashTail(const std::string& arg) {
  std::string upper = UpperAscii(arg);
  return upper == "/R" || upper.starts_with("/RT");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, bool slashWords) {
  CommandLine line;
  line.configPath = kSettingsFile;
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string path;
    // Tested first, so that after "--" even "--help" or a second "--" is kept as an ordinary word.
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
    } else if (arg == "--quiet") {
      line.quiet = true;
    } else if (ValueTaken t = TakeValue(args, i, "--config", line.configPath);
               t != ValueTaken::NotThisOption) {
      if (t == ValueTaken::Missing) line.wrong = "--config needs a value";
    } else if (ValueTaken d = TakeValue(args, i, "--drop-file", path);
               d != ValueTaken::NotThisOption) {
      if (d == ValueTaken::Missing) line.wrong = "--drop-file needs a value";
      // A missing value sets the option too, but the check at the end of the loop body then
      // returns Wrong before anyone uses it.
      line.dropFile = path;
    } else if (ValueTaken s = TakeValue(args, i, "--seed", path); s != ValueTaken::NotThisOption) {
      if (s == ValueTaken::Missing) line.wrong = "--seed needs a value";
      line.seedFile = path;
    } else if (ValueTaken f = TakeValue(args, i, "--seed-form", path);
               f != ValueTaken::NotThisOption) {
      if (f == ValueTaken::Missing) {
        line.wrong = "--seed-form needs a value";
      } else if (!(line.seedForm = UserBaseFormNamed(path))) {
        // Reached when the name gives no form: the condition above stores the result in `seedForm`
        // and tests it for being empty in one step.
        line.wrong = "--seed-form takes " + UserBaseFormNames() + ", not \"" + path + "\"";
      }
    } else if (ValueTaken n = TakeValue(args, i, "--seed-name", path);
               n != ValueTaken::NotThisOption) {
      if (n == ValueTaken::Missing) {
        line.wrong = "--seed-name needs a value";
      } else if (UpperAscii(path) == "ALIAS" || UpperAscii(path) == "REAL") {
        line.seedName = UpperAscii(path) == "ALIAS" ? SeedName::Alias : SeedName::Real;
      } else {
        line.wrong = "--seed-name takes alias or real, not \"" + path + "\"";
      }
    } else if (IsDashReset(arg)) {
      // The reset as a sysop used to dashes would type it: one call counted, and told.
      line.warnings.push_back(kDashResetWarning);
      rest.push_back(arg);
    } else if (arg.starts_with("--") || IsLetterOption(arg, '-') ||
               (slashWords && IsLetterOption(arg, '/') && !IsSlashTail(arg))) {
      // Stands after the known options, so what is left with two dashes is a misspelling:
      // "--dryrun" stops the parse here instead of slipping into the tail and letting a real run
      // count a call.
      line.wrong = "unknown option " + arg;
    } else {
      rest.push_back(arg);
    }
    // Looked at after each word, so the first fault is the one told and no later word can replace
    // it. Help does not rescue a bad line: "--help --bogus" ends as Wrong, just as "--bogus
    // --help" does.
    if (!line.wrong.empty()) {
      line.action = CommandLine::Wrong;
      return line;
    }
  }
  // Help wins over version whatever their order, and either wins over a run.
  line.action = help ? CommandLine::Help : version ? CommandLine::Version : CommandLine::Run;
  for (const std::string& arg : rest) {
    // The blank goes only between words: "a" and "b" give "a b", with none at the start or the
    // end.
    if (!line.tail.empty()) line.tail += ' ';
    line.tail += arg;
  }
  // Only a run needs options that fit together; with --help or --version a --seed-form without
  // --seed is let through and the text is still shown.
  if (line.action == CommandLine::Run) {
    // No value of --seed-name gives HostsLine10, so any other value here proves that the option
    // was typed.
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

// The form names and the option lines come from their own tables, and the parser's error for a bad
// form uses the same names. The rest is fixed text, so an option added to or changed in
// ParseCommandLine has to be changed here by hand as well.
std::string UsageText() {
  return "Usage: kst3x [--config PATH] [--drop-file PATH] [--dry-run] [--quiet] [/RT]\n"
         "       kst3x [--config PATH] [--dry-run] [--quiet] --seed FILE\n"
         "             [--seed-form FORM] [--seed-name alias|real]\n"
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
         "  --quiet            print nothing on standard output; errors and warnings\n"
         "                     still go to standard error\n"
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
         "A word of - and letters (-x, -help) is an unknown option; -RT is a normal\n"
         "run with a warning, the reset being /RT.\n"
         "\n"
         "Exit status: 0 at every planned end (a call counted, a reset, a caller not\n"
         "counted or skipped, --help, --version); 255 when a failure stopped the run,\n"
         "the command line is wrong, or with --dry-run a real run would fail.\n";
}

std::string VersionLine() {
  return VersionText("kst3x");
}

}  // namespace kst3x
