// The settings file "kst3x.cfg": eleven values identified only by their line
// (kSettingsLines), then option lines (option_table.h) for what the eleven
// have no room for.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "display/forms.h"
#include "input/drive_letters.h"
#include "input/host_options.h"
#include "input/option_table.h"
#include "platform/file_system.h"

namespace kst3x {

/// The name of the settings file, in the current directory.
inline constexpr const char* kSettingsFile = "kst3x.cfg";

/// How long a run waits for another node's run by default.
inline constexpr long kDefaultLockWaitSeconds = 30;

/// The most dates the history by day keeps: ten years and a little more.
inline constexpr long kMostHistoryDays = 3660;

/// The most days the caller log keeps: ten years and a little more.
inline constexpr long kMostCallLogDays = 3660;

/// The calendar periods of the top tens by period, in the order they are listed.
enum class Period { Week, Month, Year };
inline constexpr std::size_t kPeriodCount = 3;

/// The rankings a period has a bulletin of: the four with a count.
inline constexpr std::size_t kPeriodRankingCount = 4;

/// The day a week starts on.
enum class WeekStart { Monday, Sunday };

/// What a run does with a drop file it has counted before.
enum class SameDropFile {
  Count,  // counts it again, as every run always has
  Skip,   // counts nothing; remembered in "kstdrop.txt" in the data directory
};

/// An option line that took effect, as written on line `line`; `name` as the table spells it.
struct ReadOptionLine {
  int line = 0;
  std::string name;
  std::string argument;
  std::string value;

  bool operator==(const ReadOptionLine&) const = default;
};

/// A line after the eleventh that holds text but names no option; `text` is
/// its start (at most kIgnoredLineShown bytes), without comment and trailing spaces.
struct IgnoredSettingsLine {
  int line = 0;
  std::string text;

  bool operator==(const IgnoredSettingsLine&) const = default;
};

/// A mistake the file seems to hold on line `line`, which the run goes past.
struct SettingsWarning {
  int line = 0;
  std::string text;

  bool operator==(const SettingsWarning&) const = default;
};

inline constexpr std::size_t kIgnoredLineShown = 60;
inline constexpr std::size_t kIgnoredLinesKept = 20;

/// Values are held to at most one byte more than kLongestPath (footers to
/// 75), so a hand-edited file of any size costs little memory; a path that
/// long fails, where it is used, with the system's reason.
struct Settings {
  std::string localCallsFlag;  // exactly "NO": local callers are not counted
  std::string dataDir;         // always ends in "\"
  std::string dropFileDir;     // always ends in "\"
  std::string callersBulletin;
  std::string messageWritersBulletin;
  std::string uploadersBulletin;
  std::string downloadersBulletin;
  std::string lastTenBulletin;
  std::string callTimesBulletin;
  std::string footerLine1;  // at most 75 characters
  std::string footerLine2;  // at most 75 characters

  // Option lines; each member starts as a board without the line has it,
  // at its row's default (option_table.h).
  long lockWaitSeconds = kDefaultLockWaitSeconds;  // how long to wait for another node's run
  BulletinFormats formats;  // the twins to write beside each bulletin; none by default
  SameDropFile sameDropFile{};
  long dropFileAgeMinutes = 0;               // an older drop file is not counted; 0: no limit
  std::string logFile;                       // one line appended per run; empty: none
  DriveMap drives;                           // the folders behind DOS drive letters
  HostOptions host;                          // how to read what the host writes into its drop file
  long historyDays = 0;                      // the dates kept in kstdays.txt; 0: no history by day
  std::string daysBulletin;                  // the Calls per Day bulletin; empty: none
  long callLogDays = 0;                      // the days kept in kstlog.txt; 0: no caller log
  std::array<bool, kPeriodCount> periods{};  // by Period: its figures are kept
  WeekStart weekStart{};
  // By Period, then by ranking kind (callers to downloaders): the bulletin's
  // path; empty: none.
  std::array<std::array<std::string, kPeriodRankingCount>, kPeriodCount> periodBulletins{};
  std::string boardName;  // the web front page's heading; empty: the first footer line

  // What the file held, for reports.
  std::string path;                               // as given
  std::vector<ReadOptionLine> optionLines;        // the line that took effect of each option
                                                  // (and argument), in file order
  std::vector<IgnoredSettingsLine> ignoredLines;  // the first kIgnoredLinesKept
  std::size_t moreIgnoredLines = 0;               // ignored beyond those
  std::size_t replacedOptionLines = 0;            // option lines a later line replaced
  std::vector<SettingsWarning> warnings;          // the first kIgnoredLinesKept, in file order
  std::size_t moreWarnings = 0;                   // beyond those

  bool operator==(const Settings&) const = default;
};

/// What one of the eleven lines holds, which decides how it is read and used.
enum class SettingsLineKind {
  Flag,      // "NO" or not; held no shorter than a path
  Folder,    // a folder: "\" is appended; under its drive letter's folder
  Bulletin,  // a bulletin's path; under its drive letter's folder; gets the twins
  Footer,    // at most 75 characters, the box's width
};

/// One of the eleven lines: where it lands, what it holds, and its name in a report.
struct SettingsLine {
  std::string Settings::*member;
  SettingsLineKind kind;
  const char* name;
};

/// The eleven lines, in their order in the file.
inline constexpr SettingsLine kSettingsLines[] = {
    {&Settings::localCallsFlag, SettingsLineKind::Flag, "local calls"},
    {&Settings::dataDir, SettingsLineKind::Folder, "data directory"},
    {&Settings::dropFileDir, SettingsLineKind::Folder, "drop-file directory"},
    {&Settings::callersBulletin, SettingsLineKind::Bulletin, "Top 10 Callers"},
    {&Settings::messageWritersBulletin, SettingsLineKind::Bulletin, "Message Writers"},
    {&Settings::uploadersBulletin, SettingsLineKind::Bulletin, "Uploaders"},
    {&Settings::downloadersBulletin, SettingsLineKind::Bulletin, "Downloaders"},
    {&Settings::lastTenBulletin, SettingsLineKind::Bulletin, "Last Ten Callers"},
    {&Settings::callTimesBulletin, SettingsLineKind::Bulletin, "Times of Calls"},
    {&Settings::footerLine1, SettingsLineKind::Footer, "first footer"},
    {&Settings::footerLine2, SettingsLineKind::Footer, "second footer"},
};

/// A warning as the run prints it: "kst3x.cfg line 14: ...".
std::string WarningText(const Settings& settings, const SettingsWarning& warning);

/// The paths of the six bulletins, in the order of their lines, then the
/// Calls per Day bulletin's and the period bulletins' the settings ask for.
std::vector<std::string> BulletinPaths(const Settings& settings);

/// Reads every folder and bulletin path of the settings under the folder of
/// its drive letter, for the drives `settings.drives` gives.
void ApplyDriveLetters(Settings& settings);

/// Reads the eleven lines of the settings file at `path`, then every option
/// line after them against `table`. Throws Failure when the file cannot be
/// opened or read, has fewer than eleven lines, has an option line with a
/// wrong argument or value ("kst3x.cfg line 14: LockWait takes ..."), or asks
/// for a twin whose name is taken (CheckTwinNames).
Settings LoadSettings(FileReader& files, const std::string& path = kSettingsFile,
                      std::span<const OptionRow> table = OptionTable());

}  // namespace kst3x
