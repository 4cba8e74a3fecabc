#include "input/lockout_list.h"

#include <memory>

#include "input/caller_fields.h"
#include "text/dos_text.h"
#include "text/fields.h"
#include "text/utf8_to_cp437.h"

namespace kst3x {

namespace {

// One byte past a name tells an entry that is too long from one that fits.
constexpr std::size_t kEntryKeep = kNameWidth + 1;
// A UTF-8 character takes at most four bytes.
constexpr std::size_t kUtf8EntryKeep = 4 * kEntryKeep;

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
// only the kept bytes remain, still longer than any name. A UTF-8 line kept
// whole is turned into CP437 first; one too long to keep is too long for a
// name in any encoding.
std::string EntryOf(const TextLine& line, DropFileText text) {
  std::string_view trimmed = Cut(line.kept, line.trimmedLength);
  if (text == DropFileText::Utf8 && line.trimmedLength <= line.kept.size()) {
    return UpperAscii(Cut(Utf8LineToCp437(trimmed), kEntryKeep));
  }
  return UpperAscii(Cut(trimmed, kEntryKeep));
}

}  // namespace

std::optional<LockoutList> ReadLockoutList(const std::string& dataDir, FileReader& files,
                                           DropFileText text) {
  std::string path = dataDir + kLockoutFile;
  OpenResult opened = files.OpenForReading(path);
  // Only a list that is not there is taken as empty: a list that is there but
  // cannot be opened (an I/O error, no descriptor or memory left) would rank
  // every locked-out caller.
  if (opened.status == OpenStatus::NotFound) return std::nullopt;
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, path);
  LockoutList list;
  auto reader = std::make_unique<DosTextReader>(std::move(opened.file), path);
  reader->SkipByteOrderMark();  // it would spoil the first entry
  KeepRule keep{text == DropFileText::Utf8 ? kUtf8EntryKeep : kEntryKeep, -1};
  TextLine line;
  while (list.entries.size() < kLockoutMax && reader->ReadLine(line, keep)) {
    list.entries.push_back(EntryOf(line, text));
  }
  return list;
}

LockoutList LoadLockoutList(const std::string& dataDir, const Platform& platform,
                            DropFileText text) {
  std::optional<LockoutList> list = ReadLockoutList(dataDir, platform.fs, text);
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
