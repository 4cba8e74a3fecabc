// The analyzer's command line. Without a "--" argument, "-h" or "/?" the tail
// is what it always was: "/RT" selects the reset run, anything else is a call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/user_base.h"

namespace kst3x {

struct CommandLine {
  enum Action { Run, Help, Version, Wrong };
  Action action = Run;
  std::string configPath;               // the settings file, as given
  std::optional<std::string> dropFile;  // --drop-file: a file, or a folder holding door.sys
  bool dryRun = false;
  bool quiet = false;                         // --quiet: nothing on standard output
  std::optional<std::string> seedFile;        // --seed: fold a user base into the rankings
  std::optional<UserBaseForm> seedForm;       // --seed-form: its form, else told by its signature
  SeedName seedName = SeedName::HostsLine10;  // --seed-name
  std::string tail;   // the arguments left once the options are taken, joined by spaces
  std::string wrong;  // Wrong: what is wrong ("unknown option --x", "--config needs a value")
  std::vector<std::string> warnings;  // for standard error, the run going on
};

/// Whether "/x" words are options, as on Windows, where "/RT" and "/R" stay
/// the tail; elsewhere a word beginning with "/" is a path or the tail.
inline constexpr bool kSlashWordsAreOptions =
#ifdef _WIN32
    true;
#else
    false;
#endif

/// Reads the arguments (without the program's name). "--help", "-h" and "/?"
/// ask for the usage text, "--version" for the version; "--" ends the options.
/// A word of "-" and letters only is an unknown option, except "-RT" in any
/// case, which stays in the tail with a warning that the reset is "/RT";
/// with `slashWords` the same holds for "/" and letters, except the words
/// that begin with "/RT" in any case and "/R".
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             bool slashWords = kSlashWordsAreOptions);

/// The text of --help: the command line and every option line.
std::string UsageText();

/// What --version prints: "kst3x" and the version, then the licence line.
std::string VersionLine();

}  // namespace kst3x
