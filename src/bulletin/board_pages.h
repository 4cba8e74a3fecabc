// The bulletins on the board's web page: a standalone page beside each
// bulletin, drawn as kst3x-view --html draws it, and an index page beside
// the call-time bulletin that links the six (and Calls per Day when asked for).
#pragma once

#include <string>
#include <vector>

#include "input/settings.h"
#include "platform/file_system.h"

namespace kst3x {

/// The name a bulletin's page shows when the bulletin has no title: the
/// last name of `bulletinPath`.
std::string PageName(const std::string& bulletinPath);

/// The page of the "@XX@" bulletin `bytes` found at `bulletinPath`: what
/// kst3x-view --html makes of that one file, titled with the bulletin's title.
std::string BulletinPage(const std::string& bulletinPath, const std::string& bytes, bool ice);

/// One entry of the index page: what it is called and the link to its page
/// (empty: no page to link, the label alone is shown).
struct IndexEntry {
  std::string label;
  std::string href;
};

/// The index page: one line per entry, in order.
std::string IndexPage(const std::vector<IndexEntry>& entries);

/// The link from a page in the host folder `fromFolder` ("" for the current
/// one) to the host path `to`: relative, each name percent-encoded. When no
/// relative link can be told (one path absolute and the other not, or ".."
/// in the way up from `fromFolder`), the last name of `to` alone.
std::string RelativeLink(const std::string& fromFolder, const std::string& to);

/// True when `path` leads to a device or named pipe, which gets no twin,
/// page or file beside it.
bool IsDevicePath(FileSystem& fs, const std::string& path);

/// Replaces the index page beside the call-time bulletin: a link to the page
/// of each bulletin that is not a device, as the file system spells it, and
/// to the board's JSON file when it is asked for.
void WriteIndexPage(const Settings& settings, FileSystem& fs);

}  // namespace kst3x
