#include "input/twin_names.h"

#include <vector>

#include "base/failure.h"
#include "input/drop_file.h"
#include "base/data_folder.h"
#include "input/settings.h"
#include "platform/file_system.h"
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
  std::string key = !path.empty() && IsSeparator(path.front()) ? "/" : "";
  for (const std::string& name : PathComponents(path)) {
    if (name == ".") continue;
    key += UpperAscii(name) + "/";
  }
  return key;
}

struct Named {
  std::string path;
  std::string what;  // how the message names it
};

// `path` with its extension (if any) replaced by `extension`, in upper case
// unless the old extension holds a lower-case letter.
std::string WithExtension(const std::string& path, std::string_view extension) {
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) nameStart = i + 1;
  }
  std::size_t dot = path.rfind('.');
  bool hasExtension = dot != std::string::npos && dot >= nameStart;
  std::string_view own = hasExtension ? std::string_view(path).substr(dot + 1) : std::string_view();
  std::string cased = HasLowerCase(own) ? LowerAscii(extension) : UpperAscii(extension);
  return path.substr(0, hasExtension ? dot : path.size()) + "." + cased;
}

}  // namespace

std::string TwinPath(const std::string& bulletin, BulletinFormat format,
                     const BulletinFormats& formats) {
  return WithExtension(bulletin, FormatExtension(format, formats));
}

std::string PagePath(const std::string& bulletin) {
  return WithExtension(bulletin, FormOf(BulletinFormat::Html).extension);
}

std::string BesideCallTimeBulletin(const Settings& settings, const std::string& name) {
  const std::string& bulletin = settings.callTimesBulletin;
  std::size_t folderEnd = bulletin.find_last_of("\\/");
  return (folderEnd == std::string::npos ? "" : bulletin.substr(0, folderEnd + 1)) + name;
}

void CheckTwinNames(const Settings& settings, const std::string& settingsPath) {
  const BulletinFormats& formats = settings.formats;
  if (formats.twins.empty() && !formats.html && !formats.json) return;
  std::vector<Named> taken;
  for (const std::string& bulletin : BulletinPaths(settings)) taken.push_back({bulletin, bulletin});
  taken.push_back({settingsPath, settingsPath});
  for (const char* file : kDataFolderFiles) {
    std::string path = settings.dataDir + file;
    taken.push_back({path, path});
  }
  taken.push_back({DropFilePath(settings), DropFilePath(settings)});
  auto claim = [&taken](const std::string& path, std::string what) {
    for (const Named& other : taken) {
      if (NameKey(path) == NameKey(other.path)) {
        throw Failure("Twin would overwrite " + other.what, path);
      }
    }
    taken.push_back({path, std::move(what)});
  };
  if (formats.json) claim(BesideCallTimeBulletin(settings, kBoardJsonFile), "the JSON file");
  if (formats.html) claim(BesideCallTimeBulletin(settings, kIndexPageName), "the index page");
  for (const std::string& bulletin : BulletinPaths(settings)) {
    for (BulletinFormat format : formats.twins) {
      claim(TwinPath(bulletin, format, formats),
            "the " + std::string(FormatName(format)) + " twin of " + bulletin);
    }
    if (formats.html) claim(PagePath(bulletin), "the page of " + bulletin);
  }
}

}  // namespace kst3x
