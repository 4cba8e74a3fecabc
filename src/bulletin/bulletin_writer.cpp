#include "bulletin/bulletin_writer.h"

#include "bulletin/twins.h"

namespace kst3x {

namespace {

// The progress line comes first, so a failure to write shows after it. The
// twins follow their bulletin, except a device's: beside "/dev/null" they
// would be new files in a system folder.
void WriteBulletin(const std::string& path, const BulletinContent& content,
                   const Settings& settings, const Platform& platform) {
  platform.console.PrintJoinedLine("Generating ", path);
  Written written = platform.fs.ReplaceFile(path, EncodeAtCodes(content), FileRole::Bulletin);
  const BulletinFormats& formats = settings.formats;
  if (written == Written::Device || formats.twins.empty()) return;
  SauceInfo sauce{SauceDate(platform.clock.Now().date), formats.ice};
  for (BulletinFormat format : formats.twins) {
    platform.fs.ReplaceFile(TwinPath(path, format, formats), EncodeTwin(format, content, sauce),
                            FileRole::Bulletin);
  }
}

}  // namespace

void WriteRankingBulletin(RankingKind kind, const RankingTable& table,
                          const std::string& bulletinTitle, const Settings& settings,
                          const Platform& platform) {
  WriteBulletin(RankingBulletinPath(kind, settings),
                RankingBulletinContent(kind, table, bulletinTitle, settings), settings, platform);
}

void WriteCallTimeBulletin(const TimeHistogram& histogram, const std::string& bulletinTitle,
                           const Settings& settings, const Platform& platform) {
  WriteBulletin(settings.callTimesBulletin, CallTimeBulletinContent(histogram, bulletinTitle),
                settings, platform);
}

}  // namespace kst3x
