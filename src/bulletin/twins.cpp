/*
 * Derives the name of each bulletin's twin, picks the encoder that fills it, and checks beforehand
 * that no twin lands on a file already spoken for. TwinPath is the one place a twin's name is
 * made, and CheckTwinNames calls it too, so the names checked follow the same rule as the names it
 * returns. The check compares names only, so it has to run before twins are written.
 */
#include "bulletin/twins.h"

#include <vector>

#include "input/lockout_list.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "stats/ranking_kind.h"
#include "stats/time_histogram.h"
#include "text/fields.h"

namespace kst3x {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool HasLowerCase(std::string_view text) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A path as the file system will find it, for comparing names: its names
// upper-cased, "." dropped, absolute or not.
std::string NameKey(std::string_view path) {
  // The leading "/" keeps "/BBS/A" apart from "BBS/A"; either kind of separator at the front gives
  // the same key.
  std::string key = !path.empty() && IsSeparator(path.front()) ? "/" : "";
  for (const std::string& name : PathComponents(path)) {
    if (name == ".") continue;
    // The "/" after each name keeps the borders between names, so "AB/C" and "A/BC" get different
    // keys.
    key += UpperAscii(name) + "/";
  }
  return key;
}

struct Named {
  std::string path;
  std::string what;  // how the message names it
};

std::vector<Named> BulletinPaths(const Settings& s) {
  return {{s.callersBulletin, s.callersBulletin},
          {s.messageWritersBulletin, s.messageWritersBulletin},
          {s.uploadersBulletin, s.uploadersBulletin},
          {s.downloadersBulletin, s.downloadersBulletin},
          {s.lastTenBulletin, s.lastTenBulletin},
          {s.callTimesBulletin, s.callTimesBulletin}};
}

}  // namespace

std::string TwinPath(const std::string& bulletin, BulletinFormat format,
                     const BulletinFormats& formats) {
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < bulletin.size(); ++i) {
    if (IsSeparator(bulletin[i])) nameStart = i + 1;
  }
  std::size_t dot = bulletin.rfind('.');
  // A dot before the last name belongs to a folder: in "V1.2/CALLERS" the dot is at 2 and the name
  // starts at 5, so the bulletin has no extension and the twin's is appended.
  bool hasExtension = dot != std::string::npos && dot >= nameStart;
  std::string_view ownExtension =
      hasExtension ? std::string_view(bulletin).substr(dot + 1) : std::string_view();
  std::string extension = FormatExtension(format, formats);
  // An empty extension holds no lower-case letter, so a bulletin without one gets an upper-case
  // twin extension.
  extension = HasLowerCase(ownExtension) ? LowerAscii(extension) : UpperAscii(extension);
  return bulletin.substr(0, hasExtension ? dot : bulletin.size()) + "." + extension;
}

std::string EncodeTwin(BulletinFormat format, const BulletinContent& content,
                       const SauceInfo& sauce) {
  switch (format) {
    case BulletinFormat::Ans:
      return EncodeAnsi(content, sauce);
    case BulletinFormat::Utf8Ans:
      return EncodeUtf8Ansi(content, sauce);
    case BulletinFormat::Asc:
      return EncodePlain(content);
    case BulletinFormat::Pipe:
      return EncodePipe(content);
    case BulletinFormat::Pcb:
      return EncodePcb(content);
    case BulletinFormat::CtrlA:
      return EncodeCtrlA(content);
    case BulletinFormat::AtCodes:
      // Leaves the switch for the return below it, so the function returns a value on every path.
      break;
  }
  return EncodeAtCodes(content);
}

std::string SauceDate(const std::string& clockDate) {
  // A date of any other length becomes eight zeros, so the result is always eight characters and
  // substr never starts past the end.
  if (clockDate.size() != 10) return std::string(8, '0');
  return clockDate.substr(6, 4) + clockDate.substr(0, 2) + clockDate.substr(3, 2);
}

void CheckTwinNames(const Settings& settings, const std::string& settingsPath) {
  const BulletinFormats& formats = settings.formats;
  if (formats.twins.empty()) return;
  std::vector<Named> taken = BulletinPaths(settings);
  taken.push_back({settingsPath, settingsPath});
  for (RankingKind kind : kRankingKinds) {
    // Nothing is put between folder and name, so dataDir must bring its own closing separator.
    std::string path = settings.dataDir + KindInfo(kind).fileName;
    taken.push_back({path, path});
  }
  taken.push_back({settings.dataDir + kTimesFile, settings.dataDir + kTimesFile});
  taken.push_back({settings.dataDir + kLockoutFile, settings.dataDir + kLockoutFile});
  for (const Named& bulletin : BulletinPaths(settings)) {
    for (BulletinFormat format : formats.twins) {
      std::string twin = TwinPath(bulletin.path, format, formats);
      for (const Named& other : taken) {
        if (NameKey(twin) == NameKey(other.path)) {
          throw Failure("Twin would overwrite " + other.what, twin);
        }
      }
      // Added only after the inner loop, since growing the vector would invalidate the reference
      // that loop holds. From here on later twins are checked against this one: CALLERS.BBS and
      // CALLERS.TXT would both want CALLERS.ANS, and the second throws.
      taken.push_back(
          {twin, "the " + std::string(FormatName(format)) + " twin of " + bulletin.path});
    }
  }
}

}  // namespace kst3x
