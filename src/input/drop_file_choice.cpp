/*
 * Picks which file to read when a folder holds several whose names differ only in case: the one
 * changed last. The choice carries the path, its time of change and the names passed over, from
 * which the warning text is then built. A separate helper puts an age in seconds into words.
 */
#include "input/drop_file_choice.h"

#include <algorithm>

#include "base/failure.h"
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
  DropFileChoice choice{path, {}, std::nullopt};
  // Every look below names the drop file when it fails, as its open would.
  FileFacts asked = fs.Facts(path);
  if (asked.status == OpenStatus::NotFound) return choice;  // the reader says so
  if (asked.status != OpenStatus::Ok) throw Failure(asked.reason, path);
  choice.modified = asked.modified;
  std::size_t start = NameStart(path);
  std::string folder = path.substr(0, start);
  std::string name = path.substr(start);
  Resolution where = fs.Locate(folder.empty() ? "." : folder);
  if (where.kind == Resolution::Unusable) throw Failure(where.reason, path);
  // With no folder to list, the path goes back as given, with no others named.
  if (where.kind != Resolution::Found) return choice;
  HostListing listing = fs.List(where.hostPath);
  if (listing.status == HostListing::Error) throw Failure(listing.reason, path);
  std::vector<std::string> names;
  for (const std::string& entry : listing.names) {
    if (UpperAscii(entry) == UpperAscii(name)) names.push_back(entry);
  }
  if (names.size() < 2) return choice;
  // Sorted, so that neither the fallback pick nor the order of names in the warning depends on how
  // the system lists the folder.
  std::sort(names.begin(), names.end());
  // The DOS resolution's pick wins a tie: the exact name, else the first.
  std::string chosen =
      std::find(names.begin(), names.end(), name) != names.end() ? name : names.front();
  // Only a strictly later time displaces the pick: with 100 for it and 100 and 120 for two others,
  // the 120 wins.
  std::int64_t newest = asked.modified;
  for (const std::string& candidate : names) {
    if (candidate == chosen) continue;
    FileFacts facts = fs.Facts(folder + candidate);
    // A file gone since the listing is passed over, not a failure, though its name still ends up
    // in `others`.
    if (facts.status == OpenStatus::Error) throw Failure(facts.reason, folder + candidate);
    if (facts.status == OpenStatus::Ok && facts.modified > newest) {
      newest = facts.modified;
      chosen = candidate;
    }
  }
  choice.path = folder + chosen;
  choice.modified = newest;
  for (const std::string& other : names) {
    if (other != chosen) choice.others.push_back(other);
  }
  return choice;
}

// Meant for a choice with `others` filled; with none the text would end after "not read: ".
std::string DropFileChoiceWarning(const DropFileChoice& choice) {
  std::string out = "reading " + choice.path.substr(NameStart(choice.path)) +
                    ", the newest of the drop files whose names differ only in case; not read: ";
  for (std::size_t i = 0; i < choice.others.size(); ++i) {
    out += (i > 0 ? ", " : "") + choice.others[i];
  }
  return out;
}

std::string DropFileAgeText(std::int64_t seconds) {
  if (seconds < 0)
    return "last changed " + std::to_string(-seconds) + " seconds ahead of the clock";
  struct Unit {
    std::int64_t seconds;
    const char* name;
  } units[] = {{86400, "days"}, {3600, "hours"}, {60, "minutes"}};
  for (const Unit& unit : units) {
    // A unit is used from two upwards, so its plural name fits: 7200 gives "2 hours", 7199 "119
    // minutes", 119 "119 seconds".
    if (seconds >= 2 * unit.seconds) {
      return "last changed " + std::to_string(seconds / unit.seconds) + " " + unit.name + " ago";
    }
  }
  return "last changed " + std::to_string(seconds) +
         (seconds == 1 ? " second ago" : " seconds ago");
}

}  // namespace kst3x
