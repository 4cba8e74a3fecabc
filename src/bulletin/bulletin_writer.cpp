#include "bulletin/bulletin_writer.h"

namespace kst3x {

std::string RankingBulletinText(RankingKind, const RankingTable&, const std::string&,
                                const Settings&) {
  return {};
}

const std::string& RankingBulletinPath(RankingKind kind, const Settings& settings) {
  switch (kind) {
    case RankingKind::Calls: return settings.callersBulletin;
    case RankingKind::Messages: return settings.messageWritersBulletin;
    case RankingKind::Uploads: return settings.uploadersBulletin;
    case RankingKind::Downloads: return settings.downloadersBulletin;
    case RankingKind::LastTen: break;
  }
  return settings.lastTenBulletin;
}

void WriteRankingBulletin(RankingKind, const RankingTable&, const std::string&, const Settings&,
                          const Platform&) {}

std::string CallTimeBulletinText(const TimeHistogram&, const std::string&) { return {}; }

void WriteCallTimeBulletin(const TimeHistogram&, const std::string&, const Settings&,
                           const Platform&) {}

}  // namespace kst3x
