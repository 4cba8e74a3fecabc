// The board's web pages: a standalone page beside each bulletin, drawn as
// kst3x-view --html draws it under a bar of links to the others, and the
// front page beside the call-time bulletin.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bulletin/front_page.h"
#include "input/settings.h"
#include "stats/ranking_kind.h"
#include "platform/file_system.h"

namespace kst3x {

/// The name a bulletin's page shows when the bulletin has no title: the
/// last name of `bulletinPath`.
std::string PageName(const std::string& bulletinPath);

/// The page of the "@XX@" bulletin `bytes` found at `bulletinPath`: what
/// kst3x-view --html makes of that one file, titled with the bulletin's title.
std::string BulletinPage(const std::string& bulletinPath, const std::string& bytes, bool ice);

/// The link from a page in the host folder `fromFolder` ("" for the current
/// one) to the host path `to`: relative, each name percent-encoded. When no
/// relative link can be told (one path absolute and the other not, or ".."
/// in the way up from `fromFolder`), the last name of `to` alone.
std::string RelativeLink(const std::string& fromFolder, const std::string& to);

/// True when `path` leads to a device or named pipe, which gets no twin,
/// page or file beside it.
bool IsDevicePath(FileSystem& fs, const std::string& path);

/// One of the board's bulletins that has a page: what the link bar calls it
/// and the bulletin's path.
struct BoardPage {
  std::string label;
  std::string bulletin;
  std::optional<RankingKind> kind;  // a ranking's bulletin
  std::optional<Period> period;     // with `kind`: the period's top ten of it
  std::size_t periodKind = 0;       // with `period`: the index into kPeriodKinds
};

/// The bulletins whose pages the link bar lists, in its order: the five
/// rankings, the call times, Calls per Day and the period bulletins asked for.
std::vector<BoardPage> BoardPageList(const Settings& settings);

/// The link bar's links from the host folder `fromFolder`: the front page,
/// then the page of each of BoardPageList (none for a device), as the file
/// system spells them.
std::vector<PageLink> PageLinks(const Settings& settings, FileSystem& fs,
                                const std::string& fromFolder);

/// The page of the bulletin at `bulletinPath` among the board's pages: the
/// viewer's page of it with the link bar above the screens.
std::string BoardBulletinPage(const Settings& settings, FileSystem& fs,
                              const std::string& bulletinPath, const FormSource& source);

/// Replaces the front page beside the call-time bulletin with that of
/// `figures`, its links led as the file system spells the pages.
void WriteIndexPage(const Settings& settings, FileSystem& fs, const BoardFigures& figures);

}  // namespace kst3x
