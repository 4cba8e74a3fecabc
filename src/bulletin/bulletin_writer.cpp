/*
 * Writes each bulletin and the forms derived from it. The public functions only choose a path and
 * build the content; WriteBulletin does all the output, in the order bulletin, twins, web page.
 * Every form is made from the content and text held in memory, so nothing is read back from disk.
 */
#include "bulletin/bulletin_writer.h"

#include "bulletin/board_pages.h"
#include "display/encoders.h"
#include "input/twin_names.h"
#include "bulletin/days_bulletin.h"

namespace kst3x {

namespace {

// The progress line comes first, so a failure to write shows after it. The
// twins and the page follow their bulletin, except a device's: beside
// "/dev/null" they would be new files in a system folder.
Written WriteBulletin(const std::string& path, const BulletinContent& content,
                      const Settings& settings, const Platform& platform) {
  platform.console.PrintJoinedLine("Generating ", path);
  std::string bulletin = EncodeAtCodes(content);
  Written written = platform.fs.ReplaceFile(path, bulletin, FileRole::Bulletin);
  const BulletinFormats& formats = settings.formats;
  if (written == Written::Device) return written;
  std::string name = PageName(path);
  // The date stays empty here and is filled in only for twins; BoardBulletinPage takes just the
  // ice flag from these fields.
  FormSource source{content, bulletin, name, {"", formats.ice, formats.sauce}};
  if (!formats.twins.empty()) {
    // Read once before the loop, so all twins of a bulletin bear the same date even when midnight
    // passes between them.
    source.sauce.date = SauceDate(platform.clock.Now().date);
    for (BulletinFormat format : formats.twins) {
      // A format without an entry among the dialects gets 0.
      auto dialect = formats.dialects.find(format);
      platform.fs.ReplaceFile(
          TwinPath(path, format, formats),
          WriteForm(format, source, dialect == formats.dialects.end() ? 0 : dialect->second),
          FileRole::Bulletin);
    }
  }
  if (formats.html) {
    // `path` is passed on unchanged because the page finds its own place in the link bar by
    // comparing it with the settings' paths.
    platform.fs.ReplaceFile(PagePath(path), BoardBulletinPage(settings, platform.fs, path, source),
                            FileRole::Bulletin);
  }
  return written;
}

}  // namespace

void WriteRankingBulletin(RankingKind kind, const RankingTable& table,
                          const std::string& bulletinTitle, const Settings& settings,
                          const Platform& platform) {
  WriteRankingBulletinTo(RankingBulletinPath(kind, settings), kind, table, bulletinTitle, settings,
                         platform);
}

void WriteRankingBulletinTo(const std::string& path, RankingKind kind, const RankingTable& table,
                            const std::string& bulletinTitle, const Settings& settings,
                            const Platform& platform) {
  WriteBulletin(path, RankingBulletinContent(kind, table, bulletinTitle, settings), settings,
                platform);
}

void WriteDaysBulletin(const DayHistory& history, DayNumber today, const std::string& bulletinTitle,
                       const Settings& settings, const Platform& platform) {
  // Needs a path in settings.daysBulletin: BoardPageList takes an empty one to mean that there is
  // no such bulletin, and it is not tested here.
  WriteBulletin(settings.daysBulletin, DaysBulletinContent(history, today, bulletinTitle), settings,
                platform);
}

void WriteCallTimeBulletin(const TimeHistogram& histogram, const std::string& bulletinTitle,
                           const Settings& settings, const Platform& platform) {
  WriteBulletin(settings.callTimesBulletin, CallTimeBulletinContent(histogram, bulletinTitle),
                settings, platform);
}

}  // namespace kst3x
