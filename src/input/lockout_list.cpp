#include "input/lockout_list.h"

#include <memory>

#include "input/caller_fields.h"
#include "text/dos_text.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// One byte past a name tells an entry that is too long from one that fits.
constexpr std::size_t kEntryKeep = kNameWidth + 1;

constexpr long kShortPause = 2500;
constexpr long kLongPause = 20000;

// Tone, pause, tone, tone, pause, tone, tone, pause, tone; then the line ends.
void AnnounceMissingList(const Platform& platform) {
  platform.console.Print("Lock out list KST3X.LST not found. Pausing a few seconds.....");
  platform.speaker.Tone(kWarningHertz, kWarningTicks);
  for (int pair = 0; pair < 2; ++pair) {
    platform.pauser.Pause(kShortPause);
    platform.speaker.Tone(kWarningHertz, kWarningTicks);
    platform.speaker.Tone(kWarningHertz, kWarningTicks);
  }
  platform.pauser.Pause(kShortPause);
  platform.speaker.Tone(kWarningHertz, kWarningTicks);
  platform.console.PrintLine("");
  platform.pauser.Pause(kLongPause);
}

// The line without its trailing spaces, upper-cased. Of an over-long line
// only the kept bytes remain, still longer than any name.
std::string EntryOf(const TextLine& line) {
  return UpperAscii(Cut(line.kept, line.trimmedLength));
}

}  // namespace

std::optional<LockoutList> ReadLockoutList(const std::string& dataDir, FileReader& files) {
  std::string path = dataDir + kLockoutFile;
  OpenResult opened = files.OpenForReading(path);
  if (opened.status != OpenStatus::Ok) return std::nullopt;
  LockoutList list;
  auto reader = std::make_unique<DosTextReader>(std::move(opened.file), path);
  TextLine line;
  while (list.entries.size() < kLockoutMax && reader->ReadLine(line, KeepRule{kEntryKeep, -1})) {
    list.entries.push_back(EntryOf(line));
  }
  return list;
}

LockoutList LoadLockoutList(const std::string& dataDir, const Platform& platform) {
  std::optional<LockoutList> list = ReadLockoutList(dataDir, platform.fs);
  // Any failure to open, not only a missing file, is announced and ignored.
  if (!list) {
    AnnounceMissingList(platform);
    return LockoutList{};
  }
  return *list;
}

bool IsLockedOut(std::string_view name, const LockoutList& list) {
  std::string nameText = UpperAscii(name.substr(0, name.find(kMiddleDot)));
  for (const std::string& entry : list.entries) {
    if (UpperAscii(entry) == nameText) return true;
  }
  return false;
}

}  // namespace kst3x
