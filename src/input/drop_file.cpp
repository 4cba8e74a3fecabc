#include "input/drop_file.h"

#include <iterator>

#include "input/caller_fields.h"
#include "text/dos_text.h"
#include "text/number.h"

namespace kst3x {

namespace {

// One byte past a field's width is enough to fit a value; the full length,
// which the reader measures anyway, decides whether it fits at all.
KeepRule KeepOneMoreThan(std::size_t width) {
  return KeepRule{width + 1, -1};
}

}  // namespace

std::string InvalidDropFileMessage(std::size_t length) {
  return "Invalid input from DOOR.SYS file. Only got " + NumberText(static_cast<float>(length)) +
         " characters.";
}

std::string DropFilePath(const Settings& settings) {
  return settings.dropFileDir + kDropFileName;
}

DropFileReading ReadDropFile(FileReader& files, const std::string& path, const Settings& settings,
                             const LockoutList& lockout) {
  std::unique_ptr<DosTextReader> reader = OpenTextOrFail(files, path);
  DropFileReading reading;
  CallerRecord& caller = reading.caller;

  reader->SkipLineOrFail();
  TextLine speed = reader->ReadLineOrFail(KeepRule{kSpeedNumberWindow, -1});
  caller.baud = FitBaud(speed.kept, speed.trimmedLength);
  if (IsLocalCallerNotCounted(caller.baud, settings.localCallsFlag)) return reading;

  // The eight caller-line values are joined into one 93-character line and
  // cut into the fields again; that equals fitting each value into its field
  // as long as the line's length comes out right, so only the length is summed.
  std::size_t lineLength = 0;
  const CallerLineField* next = std::begin(kCallerLineFields);
  for (int n = kSpeedLine + 1; n <= kDropFileLines; ++n) {
    if (next != std::end(kCallerLineFields) && n == next->line) {
      TextLine value = reader->ReadLineOrFail(KeepOneMoreThan(next->width));
      lineLength += CallerLineShare(value.length, *next);
      caller.*(next->member) = FitCallerValue(value.kept, *next);
      ++next;
    } else if (n == kCallTimeLine) {
      caller.callTime = FitCallTime(reader->ReadLineOrFail(KeepOneMoreThan(kCallTimeWidth)).kept);
    } else {
      // Dropped unkept: the caller's password on line 14 is never held.
      reader->SkipLineOrFail();
    }
  }

  reading.callerLineLength = lineLength;
  if (lineLength != kCallerLineWidth) {
    reading.fate = CallFate::Refused;
  } else if (ReadNumber(caller.baud) == 0) {
    // Local callers, and any whose fitted speed reads as zero (a number
    // starting past the eight characters kept), are never ranked.
    reading.fate = CallFate::ChartOnly;
  } else if (IsLockedOut(caller.name, lockout)) {
    reading.fate = CallFate::ChartOnly;
    reading.lockedOut = true;
  } else {
    reading.fate = CallFate::Ranked;
  }
  return reading;
}

}  // namespace kst3x
