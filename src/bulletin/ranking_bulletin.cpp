// The five ranking bulletins: the frame around a heading, an underline, the
// ten rows of the table and the two footer lines.
#include "bulletin/bulletin_writer.h"
#include "bulletin/frame.h"
#include "bulletin/inert_text.h"

namespace kst3x {

namespace {

constexpr const char* kUnderlineA =
    "======================== ============================== =====  ========";
constexpr const char* kUnderlineB =
    "======================== ============================== ====== ========";

const char* ColumnHeading(RankingKind kind) {
  switch (kind) {
    case RankingKind::Calls:
      return "Users Name                           City Calling From  Calls  LastCall";
    case RankingKind::Messages:
      return "Users Name                           City Calling From  # Msg  LastCall";
    case RankingKind::Uploads:
      return "Users Name                           City Calling From   U/L's    U/L k";
    case RankingKind::Downloads:
      return "Users Name                           City Calling From   D/L's    D/L k";
    case RankingKind::LastTen:
      break;
  }
  return "Users Name                           City Calling From   Date  BaudRate";
}

const char* Underline(RankingKind kind) {
  bool wideCount = kind == RankingKind::Uploads || kind == RankingKind::Downloads;
  return wideCount ? kUnderlineB : kUnderlineA;
}

}  // namespace

std::string RankingBulletinText(RankingKind kind, const RankingTable& table,
                                const std::string& bulletinTitle, const Settings& settings) {
  std::vector<std::string> lines = FrameHead(bulletinTitle);
  lines.push_back(IndentedLine(kHeadingColour, ColumnHeading(kind)));
  lines.push_back(IndentedLine(kHeadingColour, Underline(kind)));
  // Rows hold callers' own bytes; the footers are the sysop's and stay as set.
  for (int slot = 1; slot <= kRankingFileLines; ++slot) {
    lines.push_back(IndentedLine(kRowColour, MakeInert(FitRankingLine(table[slot]))));
  }
  lines.push_back(RuleLine());
  lines.push_back(CentredLine(settings.footerLine1));
  lines.push_back(CentredLine(settings.footerLine2));
  for (std::string& line : FrameFoot()) lines.push_back(std::move(line));
  return JoinBulletinLines(lines);
}

const std::string& RankingBulletinPath(RankingKind kind, const Settings& settings) {
  switch (kind) {
    case RankingKind::Calls:
      return settings.callersBulletin;
    case RankingKind::Messages:
      return settings.messageWritersBulletin;
    case RankingKind::Uploads:
      return settings.uploadersBulletin;
    case RankingKind::Downloads:
      return settings.downloadersBulletin;
    case RankingKind::LastTen:
      break;
  }
  return settings.lastTenBulletin;
}

}  // namespace kst3x
