// Where each value of the host's DOOR.SYS goes in the CallerRecord, and how
// it is fitted to its fixed width. Pure functions, shared by the drop-file
// reader and by tools that explain a drop file to a sysop.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "input/caller_record.h"

namespace kst3x {

/// The drop file's name in the drop-file directory, spelled as the program opens it.
inline constexpr const char* kDropFileName = "door.sys";

/// Lines of a drop file; the reader never looks past the last one.
inline constexpr int kDropFileLines = 52;

/// Line 2 holds the connection speed, fitted into `baud`.
inline constexpr int kSpeedLine = 2;
inline constexpr std::size_t kBaudWidth = 8;
/// `baud` of a caller whose speed reads as zero.
inline constexpr std::string_view kLocalBaud = "   Local";
/// The settings' first line when local callers are not counted at all (exactly so).
inline constexpr std::string_view kLocalCallsOff = "NO";
/// How much of line 2 the zero test reads: a number that starts further in reads as zero.
inline constexpr std::size_t kSpeedNumberWindow = 256;

/// Line 45 is where the call time is read from (many hosts put this call's time on 44).
inline constexpr int kCallTimeLine = 45;
inline constexpr std::size_t kCallTimeWidth = 5;

/// Width of `name`, by which the rankings and the lock-out list know a caller.
inline constexpr std::size_t kNameWidth = 25;

/// How a value is filled out to its width.
enum class FieldFill {
  DotsAfter,     // value first, then middle dots (the name)
  DotsBefore,    // middle dots, then the value (the town)
  SpacesBefore,  // right-aligned with spaces (the counts)
};

/// One of the eight values joined into the 93-character caller line, from which
/// the ranking lines are pasted together.
struct CallerLineField {
  int line;  // DOOR.SYS line, counted from 1
  std::size_t width;
  FieldFill fill;
  std::string CallerRecord::*member;
  const char* fieldName;  // the member's name, for explanations
};

/// The caller line's fields in their order, which is also their order in the file.
inline constexpr CallerLineField kCallerLineFields[] = {
    {10, kNameWidth, FieldFill::DotsAfter, &CallerRecord::name, "name"},
    {11, 30, FieldFill::DotsBefore, &CallerRecord::city, "city"},
    {16, 6, FieldFill::SpacesBefore, &CallerRecord::totalCalls, "totalCalls"},
    {28, 6, FieldFill::SpacesBefore, &CallerRecord::totalUploads, "totalUploads"},
    {29, 6, FieldFill::SpacesBefore, &CallerRecord::totalDownloads, "totalDownloads"},
    {48, 7, FieldFill::SpacesBefore, &CallerRecord::uploadKilobytes, "uploadKilobytes"},
    {49, 7, FieldFill::SpacesBefore, &CallerRecord::downloadKilobytes, "downloadKilobytes"},
    {52, 6, FieldFill::SpacesBefore, &CallerRecord::totalMessages, "totalMessages"},
};

/// The caller line's length when every value fits its field.
inline constexpr std::size_t kCallerLineWidth = 93;

/// `value` filled out to the field's width; a longer value is returned whole.
std::string FitCallerValue(std::string_view value, const CallerLineField& field);

/// What a value of `length` bytes adds to the caller line: its field's width,
/// or its own length when it is longer (the fill never goes below zero).
std::size_t CallerLineShare(std::size_t length, const CallerLineField& field);

/// Whether line 2 describes a local caller: its number (after leading blanks) is zero,
/// and a line that does not begin with a number reads as zero.
bool IsLocalSpeed(std::string_view speedLine);

/// `baud` from line 2: kLocalBaud for a local caller; otherwise spaces for
/// what the line's `trimmedLength` (without trailing spaces) lacks of eight,
/// then the line, cut to eight. `speedLine` may be a prefix of the line of
/// at least kSpeedNumberWindow bytes; `trimmedLength` is the whole line's.
std::string FitBaud(std::string_view speedLine, std::size_t trimmedLength);

/// `callTime` from line 45: right-aligned in five with spaces; a longer
/// value keeps its first five characters. `value` may be cut after six bytes.
std::string FitCallTime(std::string_view value);

}  // namespace kst3x
