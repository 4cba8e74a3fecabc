#include "bulletin/bulletin_writer.h"

namespace kst3x {

namespace {

// The progress line comes first, so a failure to write shows after it.
void WriteBulletin(const std::string& path, const std::string& text, const Platform& platform) {
  platform.console.PrintLine("Generating " + path);
  platform.fs.ReplaceFile(path, text, FileRole::Bulletin);
}

}  // namespace

void WriteRankingBulletin(RankingKind kind, const RankingTable& table,
                          const std::string& bulletinTitle, const Settings& settings,
                          const Platform& platform) {
  WriteBulletin(RankingBulletinPath(kind, settings),
                RankingBulletinText(kind, table, bulletinTitle, settings), platform);
}

void WriteCallTimeBulletin(const TimeHistogram& histogram, const std::string& bulletinTitle,
                           const Settings& settings, const Platform& platform) {
  WriteBulletin(settings.callTimesBulletin, CallTimeBulletinText(histogram, bulletinTitle),
                platform);
}

}  // namespace kst3x
