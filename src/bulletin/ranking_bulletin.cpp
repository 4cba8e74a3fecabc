// The five ranking bulletins: the frame around a heading, an underline, the
// ten rows of the table and the two footer lines.
#include "bulletin/bulletin_writer.h"
#include "display/encoders.h"
#include "bulletin/frame.h"
#include "bulletin/inert_text.h"

namespace kst3x {

BulletinContent RankingBulletinContent(RankingKind kind, const RankingTable& table,
                                       const std::string& bulletinTitle, const Settings& settings) {
  std::vector<ContentLine> lines = FrameHead(bulletinTitle);
  lines.push_back(IndentedLine(kHeadingAttribute, KindInfo(kind).heading));
  lines.push_back(IndentedLine(kHeadingAttribute, KindInfo(kind).underline));
  // Rows hold callers' own bytes; the footers are the sysop's and stay as set.
  for (int slot = 1; slot <= kRankingFileLines; ++slot) {
    lines.push_back(IndentedLine(kRowAttribute, MakeInert(FitRankingLine(table[slot])), true));
  }
  lines.push_back(RuleLine());
  lines.push_back(CentredLine(settings.footerLine1));
  lines.push_back(CentredLine(settings.footerLine2));
  for (ContentLine& line : FrameFoot()) lines.push_back(std::move(line));
  return MakeContent(bulletinTitle, std::move(lines));
}

std::string RankingBulletinText(RankingKind kind, const RankingTable& table,
                                const std::string& bulletinTitle, const Settings& settings) {
  return EncodeAtCodes(RankingBulletinContent(kind, table, bulletinTitle, settings));
}

const std::string& RankingBulletinPath(RankingKind kind, const Settings& settings) {
  return settings.*KindInfo(kind).bulletin;
}

}  // namespace kst3x
