#include "input/drop_file_choice.h"

#include <algorithm>

#include "text/fields.h"

namespace kst3x {

namespace {

// Where the last component of a program path begins.
std::size_t NameStart(const std::string& path) {
  std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

DropFileChoice ChooseDropFile(FileSystem& fs, const std::string& path) {
  DropFileChoice choice{path, {}};
  std::size_t start = NameStart(path);
  std::string folder = path.substr(0, start);
  std::string name = path.substr(start);
  if (name.empty()) return choice;
  Resolution where = fs.Locate(folder.empty() ? "." : folder);
  if (where.kind != Resolution::Found) return choice;
  HostListing listing = fs.List(where.hostPath);
  if (listing.status != HostListing::Ok) return choice;
  std::vector<std::string> names;
  for (const std::string& entry : listing.names) {
    if (UpperAscii(entry) == UpperAscii(name)) names.push_back(entry);
  }
  if (names.size() < 2) return choice;
  std::sort(names.begin(), names.end());
  // The DOS resolution's pick wins a tie: the exact name, else the first.
  std::string chosen =
      std::find(names.begin(), names.end(), name) != names.end() ? name : names.front();
  std::int64_t newest = fs.Facts(folder + chosen).modified;
  for (const std::string& candidate : names) {
    FileFacts facts = fs.Facts(folder + candidate);
    if (facts.status == OpenStatus::Ok && facts.modified > newest) {
      newest = facts.modified;
      chosen = candidate;
    }
  }
  choice.path = folder + chosen;
  for (const std::string& other : names) {
    if (other != chosen) choice.others.push_back(other);
  }
  return choice;
}

std::string DropFileChoiceWarning(const DropFileChoice& choice) {
  std::string out = "reading " + choice.path.substr(NameStart(choice.path)) +
                    ", the newest of the drop files whose names differ only in case; not read: ";
  for (std::size_t i = 0; i < choice.others.size(); ++i) {
    out += (i > 0 ? ", " : "") + choice.others[i];
  }
  return out;
}

}  // namespace kst3x
