/*
 * Builds the web pages that go with the bulletins, and the links between them. BoardPageList fixes
 * which bulletins have pages and in what order; PageLinks turns that list into links, with the
 * front page put first. BoardBulletinPage and WriteIndexPage both walk the list beside the links,
 * so a page at index i has its link at i + 1, and the two orders must change together. Paths are
 * looked up in the file system before RelativeLink compares them, since it compares names byte by
 * byte.
 */
#include "bulletin/board_pages.h"

#include "base/failure.h"

#include "input/twin_names.h"
#include "display/html.h"
#include "stats/call_periods.h"
#include "stats/ranking_kind.h"

namespace kst3x {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsRooted(std::string_view path) {
  return (!path.empty() && IsSeparator(path.front())) || HasDriveLetter(path);
}

// Dropping "." lets "./web/a" and "web/a" compare equal name by name. A ".." stays in, for
// RelativeLink to notice.
std::vector<std::string> Names(std::string_view path) {
  std::vector<std::string> names;
  for (std::string& name : PathComponents(path)) {
    if (name != ".") names.push_back(std::move(name));
  }
  return names;
}

// A name as a URL path segment: unreserved bytes as they are, every other
// byte (a CP437 letter above 127 included) as "%XX".
std::string Encoded(std::string_view name) {
  constexpr const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    // A plain char may be signed, and a CP437 letter would then shift to a negative index into
    // kHex. As unsigned, 0x82 gives 8 and 2, so "%82".
    unsigned char b = static_cast<unsigned char>(c);
    bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                 b == '-' || b == '.' || b == '_' || b == '~';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::string FolderOf(const std::string& path) {
  std::size_t end = path.find_last_of("\\/");
  // The separator stays on the folder; a bare file name gives "", the current folder.
  return end == std::string::npos ? "" : path.substr(0, end + 1);
}

// Where the file system puts `path`: the name it has on disk, or the one a
// new file gets; the path itself when it leads nowhere.
// A path that cannot be looked at stops the run, as its write would: a link
// worked out from a name the error hid could point at another file.
Resolution Located(FileSystem& fs, const std::string& path) {
  Resolution where = fs.Locate(path);
  if (where.kind == Resolution::Unusable) throw Failure(where.reason, path);
  return where;
}

std::string HostPathOf(FileSystem& fs, const std::string& path) {
  Resolution where = Located(fs, path);
  bool placed = where.kind == Resolution::Found || where.kind == Resolution::FileMissing;
  return placed ? where.hostPath : path;
}

}  // namespace

std::string PageName(const std::string& bulletinPath) {
  std::vector<std::string> names = Names(bulletinPath);
  return names.empty() ? bulletinPath : names.back();
}

std::string BulletinPage(const std::string& bulletinPath, const std::string& bytes, bool ice) {
  BulletinContent unused;
  return WriteForm(BulletinFormat::Html, {unused, bytes, PageName(bulletinPath), {"", ice}});
}

std::string RelativeLink(const std::string& fromFolder, const std::string& to) {
  std::vector<std::string> from = Names(fromFolder);
  std::vector<std::string> target = Names(to);
  // An empty `to`, or one made only of ".", leaves no name to link to, and the calls of back()
  // below need one.
  if (target.empty()) return "";
  std::size_t common = 0;
  // The last name of `to` never counts as common, so a link always ends in a name. From "web/a" to
  // "web/b/x.htm" one name is common: one "../" for "a", then "b/x.htm", giving "../b/x.htm".
  while (common < from.size() && common + 1 < target.size() && from[common] == target[common]) {
    ++common;
  }
  bool reachable = IsRooted(fromFolder) == IsRooted(to);
  for (std::size_t i = common; i < from.size(); ++i) {
    // Going up out of ".." would need the name of the folder it came from, which the path doesn't
    // tell. A ".." within the common part does no harm, as it is never climbed.
    if (from[i] == "..") reachable = false;
  }
  if (!reachable) return Encoded(target.back());
  std::string link;
  for (std::size_t i = common; i < from.size(); ++i) link += "../";
  for (std::size_t i = common; i < target.size(); ++i) {
    link += Encoded(target[i]);
    if (i + 1 < target.size()) link += '/';
  }
  return link;
}

bool IsDevicePath(FileSystem& fs, const std::string& path) {
  Resolution where = Located(fs, path);
  // Access is asked only about a path that was found, so a bulletin not yet written counts as no
  // device.
  return where.kind == Resolution::Found && fs.Access(where.hostPath).kind == HostAccess::Special;
}

std::vector<BoardPage> BoardPageList(const Settings& settings) {
  std::vector<BoardPage> pages;
  for (RankingKind kind : kRankingKinds) {
    // KindInfo names the member of Settings that holds the kind's path, so a new kind needs no
    // branch here.
    pages.push_back({std::string(KindName(kind)), settings.*KindInfo(kind).bulletin, kind, {}, 0});
  }
  pages.push_back({"Times of Incoming Calls", settings.callTimesBulletin, {}, {}, 0});
  if (!settings.daysBulletin.empty())
    pages.push_back({"Calls per Day", settings.daysBulletin, {}, {}, 0});
  for (Period period : kPeriods) {
    const auto& paths = settings.periodBulletins[static_cast<std::size_t>(period)];
    for (std::size_t k = 0; k < kPeriodRankingCount; ++k) {
      // A skipped bulletin leaves a gap, but `k` still counts it, so periodKind remains the right
      // index into kPeriodKinds.
      if (paths[k].empty()) continue;
      pages.push_back(
          {std::string(KindName(kPeriodKinds[k])) + " " + std::string(PeriodTitle(period)),
           paths[k], kPeriodKinds[k], period, k});
    }
  }
  return pages;
}

std::vector<PageLink> PageLinks(const Settings& settings, FileSystem& fs,
                                const std::string& fromFolder) {
  std::vector<PageLink> links;
  links.push_back(
      {"Front page",
       RelativeLink(fromFolder, HostPathOf(fs, BesideCallTimeBulletin(settings, kIndexPageName)))});
  for (const BoardPage& page : BoardPageList(settings)) {
    // A device keeps its entry with an empty link: leaving it out would shift every later link
    // away from its page.
    std::string href = IsDevicePath(fs, page.bulletin)
                           ? ""
                           : RelativeLink(fromFolder, HostPathOf(fs, PagePath(page.bulletin)));
    links.push_back({page.label, href});
  }
  return links;
}

std::string BoardBulletinPage(const Settings& settings, FileSystem& fs,
                              const std::string& bulletinPath, const FormSource& source) {
  std::string folder = FolderOf(HostPathOf(fs, PagePath(bulletinPath)));
  std::vector<BoardPage> pages = BoardPageList(settings);
  // The bar holds the front page and then the pages, indexes 0 to pages.size(). This start value
  // is one past them, so a bulletin that is not on the list marks no entry.
  std::size_t current = pages.size() + 1;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Paths are compared as the settings spell them, not as found on disk, so `bulletinPath` must
    // be the settings' own text.
    if (pages[i].bulletin == bulletinPath) current = i + 1;
  }
  HtmlPageExtras extras{LinkBar(PageLinks(settings, fs, folder), current)};
  return RenderHtmlPage(
      {HtmlFile{std::string(source.name), std::string(source.atCodes), BulletinFormat::AtCodes}},
      source.sauce.ice, &extras);
}

void WriteIndexPage(const Settings& settings, FileSystem& fs, const BoardFigures& figures) {
  std::string index = BesideCallTimeBulletin(settings, kIndexPageName);
  std::string folder = FolderOf(HostPathOf(fs, index));
  FrontPageLinks links;
  links.bar = PageLinks(settings, fs, folder);
  std::vector<BoardPage> pages = BoardPageList(settings);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const BoardPage& page = pages[i];
    const std::string& href = links.bar[i + 1].href;
    // The period is tested first because a period's page has its kind set too, and would otherwise
    // replace the link of the main ranking. Call times and Calls per Day have neither and appear
    // only in the bar.
    if (page.period) {
      links.periods[static_cast<std::size_t>(*page.period)][page.periodKind] = href;
    } else if (page.kind) {
      links.rankings[static_cast<std::size_t>(*page.kind)] = href;
    }
  }
  if (settings.formats.json) {
    links.json =
        RelativeLink(folder, HostPathOf(fs, BesideCallTimeBulletin(settings, kBoardJsonFile)));
  }
  fs.ReplaceFile(index, FrontPage(figures, BoardNameOf(settings), links), FileRole::Bulletin);
}

}  // namespace kst3x
