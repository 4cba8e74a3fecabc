#include "input/settings.h"

#include <algorithm>
#include <map>

#include "base/failure.h"
#include "input/host_values.h"
#include "input/option_lines.h"
#include "input/settings_warnings.h"
#include "input/twin_names.h"
#include "platform/text_file.h"
#include "text/dos_text.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// One value: the line up to its first ";", without trailing spaces, of which
// at most `most` bytes are kept. Keeping stops at the ";" so a comment of any
// length costs no memory, and at `most` so a value of any length costs none.
// `commented` tells whether a ";" comment follows the value.
std::string ReadValue(DosTextReader& reader, std::size_t most, bool& commented) {
  TextLine line = reader.ReadLineOrFail(KeepRule{most, ';'});
  commented = line.trimmedLength > line.valueTrimmedLength;
  line.kept.resize(std::min(line.kept.size(), line.valueTrimmedLength));
  return std::move(line.kept);
}

void Warn(int line, std::string text, Settings& s) {
  if (s.warnings.size() == kIgnoredLinesKept) {
    ++s.moreWarnings;
    return;
  }
  s.warnings.push_back({line, std::move(text)});
}

// A tab before a comment stays in the value, where no message shows it.
void WarnOfTabBeforeComment(int line, std::string_view value, bool commented, Settings& s) {
  if (commented && !value.empty() && value.back() == '\t') {
    Warn(line, "a tab before the \";\" comment stays in the value: \"" + ShowTabs(value) + "\"", s);
  }
}

void NoteIgnored(int number, std::string_view text, Settings& s) {
  if (s.ignoredLines.size() == kIgnoredLinesKept) {
    ++s.moreIgnoredLines;
    return;
  }
  s.ignoredLines.push_back({number, std::string(Cut(text, kIgnoredLineShown))});
}

// What a line held past its kept text, before its comment.
LineBeyond Beyond(const TextLine& line) {
  if (line.valueTrimmedLength <= line.kept.size()) return LineBeyond::Nothing;
  bool equalsBeyond = line.watchedAt != std::string::npos && line.watchedAt >= line.kept.size();
  return equalsBeyond ? LineBeyond::Equals : LineBeyond::More;
}

// The option a line sets: its name, and for an option set per argument
// (Speed, Drive, FormatExtension) the argument as the option compares it.
std::string OptionKey(const OptionLineResult& read) {
  std::string key(read.row->name);
  if (read.row->argument != OptionArgument::None) {
    key += ' ';
    key += read.row->argument == OptionArgument::Speed ? SpeedKey(read.value.argument)
                                                       : read.value.argument;
  }
  return key;
}

// Records the line that sets an option, in place of an earlier line setting
// the same one: the last line wins, and a file repeating a line millions of
// times costs one entry. `where` finds an option's entry.
void NoteOption(int number, const OptionLineResult& read, std::map<std::string, std::size_t>& where,
                Settings& s) {
  ReadOptionLine line{number, std::string(read.row->name), read.argumentText, read.valueText};
  auto [at, added] = where.try_emplace(OptionKey(read), s.optionLines.size());
  if (added) {
    s.optionLines.push_back(std::move(line));
  } else {
    Warn(number,
         OptionKey(read) + " is also set on line " +
             std::to_string(s.optionLines[at->second].line) + "; this later line wins",
         s);
    s.optionLines[at->second] = std::move(line);
    ++s.replacedOptionLines;
  }
}

// Lines 12 on. An option's value is bounded, so a line is kept only as far
// as any value could reach; a longer one is refused as the value would be.
void ReadOptionLines(DosTextReader& reader, std::span<const OptionRow> table, Settings& s) {
  std::map<std::string, std::size_t> where;
  TextLine line;
  for (int number = 12; reader.ReadLine(line, KeepRule{kOptionLineKeep, ';', '='}); ++number) {
    std::string_view text = TrimRightSpaces(line.kept);
    const bool commented = line.trimmedLength > line.valueTrimmedLength;
    OptionLineResult read = ParseOptionLine(text, table, Beyond(line));
    switch (read.kind) {
      case OptionLineResult::Ignored:
        if (TrimLeftSpaces(text).find_first_not_of('\t') != std::string_view::npos) {
          NoteIgnored(number, text, s);
          if (std::string warning = IgnoredLineWarning(text, table); !warning.empty()) {
            Warn(number, std::move(warning), s);
          }
        }
        break;
      case OptionLineResult::Invalid:
        throw Failure(reader.path() + " line " + std::to_string(number) + ": " + read.problem, "");
      case OptionLineResult::Option:
        read.row->land(s, read.value);
        WarnOfTabBeforeComment(number, text, commented, s);
        // Kept up to the ";": a blank before it is the comment's own.
        if (commented && read.row->kind == OptionValueKind::ListOf && !line.kept.empty() &&
            line.kept.back() != ' ' && line.kept.back() != '\t') {
          Warn(number,
               "the \";\" right after the value starts a comment, so " +
                   std::string(read.row->name) + " is only \"" + read.valueText +
                   "\"; separate the values with commas or blanks",
               s);
        }
        NoteOption(number, read, where, s);
        break;
    }
  }
  std::sort(s.optionLines.begin(), s.optionLines.end(),
            [](const ReadOptionLine& a, const ReadOptionLine& b) { return a.line < b.line; });
}

}  // namespace

Settings LoadSettings(FileReader& files, const std::string& path,
                      std::span<const OptionRow> table) {
  std::unique_ptr<DosTextReader> reader = OpenTextOrFail(files, path);
  // A Windows editor's byte-order mark would otherwise make line 1 read as not "NO".
  reader->SkipByteOrderMark();
  Settings s;
  s.path = path;
  int number = 0;
  for (const SettingsLine& line : kSettingsLines) {
    ++number;
    bool commented = false;
    // A path one byte longer than any the system takes still fails as too
    // long, with the system's own message, wherever it is used; the box holds
    // 75 columns, and a longer footer would break the frame.
    std::string value = ReadValue(
        *reader, line.kind == SettingsLineKind::Footer ? kBoxWidth : kLongestPath + 1, commented);
    std::string flagWarning;
    if (line.kind == SettingsLineKind::Flag) flagWarning = LocalFlagWarning(value);
    if (!flagWarning.empty()) {
      Warn(number, flagWarning, s);
    } else {
      WarnOfTabBeforeComment(number, value, commented, s);
    }
    if (line.kind == SettingsLineKind::Footer &&
        ParseOptionLine(TrimRightSpaces(value), table).kind != OptionLineResult::Ignored) {
      Warn(number,
           std::string("the ") + line.name +
               " reads as an option line, but option lines go after line 11: it is the footer",
           s);
    }
    // The flag is held no shorter than a path: it is "NO" or not, whatever
    // follows. A folder gets its separator even when empty or ending in "\".
    s.*line.member = line.kind == SettingsLineKind::Folder ? value + "\\" : value;
  }
  ReadOptionLines(*reader, table, s);
  // A bulletin of a history that is not kept would never be written.
  if (!s.daysBulletin.empty() && s.historyDays == 0) {
    throw Failure("DaysBulletin needs HistoryDays above 0", path);
  }
  // Gains are found against the log's latest totals; a period's bulletin
  // whose period is not kept would never be written.
  bool anyPeriod = false;
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    anyPeriod = anyPeriod || s.periods[p];
    for (const std::string& bulletin : s.periodBulletins[p]) {
      if (!bulletin.empty() && !s.periods[p]) {
        throw Failure("PeriodBulletin needs its period in Periods", path);
      }
    }
  }
  if (anyPeriod && s.callLogDays == 0) throw Failure("Periods needs CallLog above 0", path);
  ApplyDriveLetters(s);
  CheckTwinNames(s, path, files);
  return s;
}

std::string WarningText(const Settings& settings, const SettingsWarning& warning) {
  return settings.path + " line " + std::to_string(warning.line) + ": " + warning.text;
}

std::vector<std::string> BulletinPaths(const Settings& settings) {
  std::vector<std::string> paths;
  for (const SettingsLine& line : kSettingsLines) {
    if (line.kind == SettingsLineKind::Bulletin) paths.push_back(settings.*line.member);
  }
  if (!settings.daysBulletin.empty()) paths.push_back(settings.daysBulletin);
  for (const auto& period : settings.periodBulletins) {
    for (const std::string& bulletin : period) {
      if (!bulletin.empty()) paths.push_back(bulletin);
    }
  }
  return paths;
}

void ApplyDriveLetters(Settings& settings) {
  if (settings.drives.empty()) return;
  for (const SettingsLine& line : kSettingsLines) {
    if (line.kind == SettingsLineKind::Folder || line.kind == SettingsLineKind::Bulletin) {
      settings.*line.member = MapDriveLetter(settings.*line.member, settings.drives);
    }
  }
  settings.daysBulletin = MapDriveLetter(settings.daysBulletin, settings.drives);
  for (auto& period : settings.periodBulletins) {
    for (std::string& bulletin : period) bulletin = MapDriveLetter(bulletin, settings.drives);
  }
}

}  // namespace kst3x
