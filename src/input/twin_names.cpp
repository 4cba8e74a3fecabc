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

// A path as DOS finds it, for comparing names: its names upper-cased, "."
// dropped and ".." taken away with the name before it (at the root, or at the
// start of a relative path, a ".." stays), absolute or not.
std::string NameKey(std::string_view path) {
  std::vector<std::string> names;
  for (const std::string& name : PathComponents(path)) {
    if (name == ".") continue;
    if (name == ".." && !names.empty() && names.back() != "..") {
      names.pop_back();
      continue;
    }
    names.push_back(UpperAscii(name));
  }
  std::string key = !path.empty() && IsSeparator(path.front()) ? "/" : "";
  for (const std::string& name : names) key += name + "/";
  return key;
}

// A target or a file it may not be: its name, how a message names it, and
// what the file system knows it by (empty: nothing).
struct Named {
  std::string path;
  std::string what;
  std::string name;
  std::string identity;
};

bool SameFile(const Named& a, const Named& b) {
  bool known = !a.identity.empty() && a.identity != kSpecialFile;
  return a.name == b.name || (known && a.identity == b.identity);
}

// `path` with its extension (if any) replaced by `extension`, in upper case
// unless the old extension holds a lower-case letter.
std::string WithExtension(const std::string& path, std::string_view extension) {
  // A dot counts as an extension only after the last separator: "V1.2\TOP" has none and gets
  // ".HTML" appended, where cutting at that dot would damage the folder name.
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) nameStart = i + 1;
  }
  std::size_t dot = path.rfind('.');
  bool hasExtension = dot != std::string::npos && dot >= nameStart;
  std::string_view own = hasExtension ? std::string_view(path).substr(dot + 1) : std::string_view();
  // "top.txt" gives "top.html" and "TOP.TXT" gives "TOP.HTML"; with no old extension to go by,
  // "top" gives "top.HTML".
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
  // The separator stays with the folder, so "OUT\TIMES.TXT" and "index.html" give
  // "OUT\index.html".
  return (folderEnd == std::string::npos ? "" : bulletin.substr(0, folderEnd + 1)) + name;
}

void CheckTwinNames(const Settings& settings, const std::string& settingsPath, FileReader& files) {
  const BulletinFormats& formats = settings.formats;
  auto named = [&files](const std::string& path, std::string what) {
    return Named{path, std::move(what), NameKey(path), files.Identity(path)};
  };
  std::vector<Named> taken;
  taken.push_back(named(settingsPath, settingsPath));
  for (const char* file : kDataFolderFiles) {
    std::string path = settings.dataDir + file;
    taken.push_back(named(path, path));
  }
  taken.push_back(named(DropFilePath(settings), DropFilePath(settings)));
  auto claim = [&taken](Named target, const char* kind) {
    for (const Named& other : taken) {
      if (SameFile(target, other)) {
        throw Failure(std::string(kind) + " would overwrite " + other.what, target.path);
      }
    }
    taken.push_back(std::move(target));
  };
  for (const std::string& bulletin : BulletinPaths(settings)) {
    // A device takes every bulletin sent to it (several may be /dev/null).
    Named target = named(bulletin, bulletin);
    if (target.identity != kSpecialFile) claim(std::move(target), "Bulletin");
  }
  if (formats.twins.empty() && !formats.html && !formats.json) return;
  if (formats.json) {
    claim(named(BesideCallTimeBulletin(settings, kBoardJsonFile), "the JSON file"), "Twin");
  }
  if (formats.html) {
    claim(named(BesideCallTimeBulletin(settings, kIndexPageName), "the index page"), "Twin");
  }
  for (const std::string& bulletin : BulletinPaths(settings)) {
    for (BulletinFormat format : formats.twins) {
      claim(named(TwinPath(bulletin, format, formats),
                  "the " + std::string(FormatName(format)) + " twin of " + bulletin),
            "Twin");
    }
    if (formats.html) claim(named(PagePath(bulletin), "the page of " + bulletin), "Twin");
  }
}

}  // namespace kst3x
