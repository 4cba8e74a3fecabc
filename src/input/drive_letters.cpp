#include "input/drive_letters.h"

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kst3x {

namespace {

#ifndef _WIN32
bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}
#endif

// 0 to 25 for a letter of either case, -1 otherwise.
int DriveIndex(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  return -1;
}

}  // namespace

const std::string& DriveMap::Folder(char letter) const {
  static const std::string kNone;
  int index = DriveIndex(letter);
  return index < 0 ? kNone : folders[static_cast<std::size_t>(index)];
}

bool DriveMap::Set(char letter, std::string folder) {
  int index = DriveIndex(letter);
  if (index < 0) return false;
  folders[static_cast<std::size_t>(index)] = std::move(folder);
  return true;
}

bool DriveMap::empty() const {
  for (const std::string& folder : folders) {
    if (!folder.empty()) return false;
  }
  return true;
}

std::string MapDriveLetter(std::string_view path, const DriveMap& drives) {
#ifdef _WIN32
  // Drive letters are the system's own there.
  static_cast<void>(drives);
  return std::string(path);
#else
  if (!HasDriveLetter(path)) return std::string(path);
  const std::string& folder = drives.Folder(path[0]);
  if (folder.empty()) return std::string(path);
  // A drive's current directory is unknown here; its root is what a board's
  // settings mean, so "C:BBS" is taken as "C:\BBS". As on DOS, ".." takes the
  // name before it away and stops at the drive's root, so no path of the
  // drive leads out of its folder.
  std::string_view rest = path.substr(2);
  while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
  std::string mapped = folder;
  while (mapped.size() > 1 && IsSeparator(mapped.back())) mapped.pop_back();
  if (!IsSeparator(mapped.back())) mapped += '/';
  std::vector<std::string> names = PathComponents(rest);
  bool dots = false;
  for (const std::string& name : names) dots = dots || name == "." || name == "..";
  if (!dots) return mapped + std::string(rest);
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if (name == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (name != ".") {
      kept.push_back(name);
    }
  }
  for (std::size_t i = 0; i < kept.size(); ++i) mapped += (i == 0 ? "" : "\\") + kept[i];
  // A folder line keeps its closing separator.
  if (!kept.empty() && IsSeparator(rest.back())) mapped += '\\';
  return mapped;
#endif
}

}  // namespace kst3x
