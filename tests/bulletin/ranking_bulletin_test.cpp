/*
 * Builds complete ranking bulletins from tables of finished 71-column rows and compares them with
 * stored fixtures or with single lines spelled out by hand. The first three tests fill a table
 * with TableOf, take footers from BoardSettings, pass both to RankingBulletinText and let
 * ExpectBoxed check the frame. The last one stops a step earlier, at BulletinContent, and sends
 * that one content through four encoders. Together they hold a contrast: codes a sysop puts in a
 * footer keep working, while codes in a caller's row are disarmed.
 */
#include <gtest/gtest.h>

#include "bulletin/bulletin_fixture.h"
#include "bulletin/bulletin_writer.h"
#include "display/at_codes.h"
#include "display/encoders.h"
#include "support/bulletin_board.h"
#include "support/seeds.h"

namespace kst3x {
namespace {

constexpr const char* kUploadsSeed = kTransfersSeed;

Settings BoardSettings() {
  Settings settings = BulletinsIn("BULL");
  settings.footerLine1 = "The Example Board";
  settings.footerLine2 = "Call again soon!";
  return settings;
}

// Slot 1 gets the row under test and slots 2 to 10 the filler. Rows must be 71 columns wide,
// because the box adds two spaces on each side to reach its 75 inner columns.
RankingTable TableOf(const std::string& first, const std::string& rest) {
  RankingTable table;
  table[1] = first;
  for (int slot = 2; slot <= 11; ++slot) table[slot] = rest;
  // This overwrites the filler the loop has just put in slot 11, so it must come after the loop.
  // If the slot were ever printed, its X characters would break the fixture comparison.
  table[11] = std::string(71, 'X');  // scratch: never shown
  return table;
}

// The top line is 77 columns wide and the other twenty are 79, as they also carry the two shadow
// characters on the right. The text ends on a shadow byte, so no line end may follow the last
// line. The ASSERT leaves only this helper, and the calling test goes on.
void ExpectBoxed(const std::string& text) {
  std::vector<std::string> lines = BulletinLines(text);
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(ShownWidth(lines[0]), 77u);
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(ShownWidth(lines[i]), 79u) << i;
  EXPECT_EQ(text.back(), '\xB1');
}

// Titles are passed in already centred to 75 columns: the callers title has 39 characters and 18
// spaces on each side. A row is 25 columns of name, 30 of town and 16 of figures, 71 in all.
TEST(RankingBulletinTest, FreshBoardsFirstCallMatchesTheExpectedBulletins) {
  const std::string name = Cp437("JOHN SMITH···············");
  const std::string town = Cp437("···············SPRINGFIELD, IL");
  struct Case {
    RankingKind kind;
    const char* fixture;
    std::string title;
    std::string first;
    const char* seed;
  } cases[] = {
      {RankingKind::Calls, "callers.bbs.txt",
       std::string(18, ' ') + "Top 10 Callers as of 01-02-25  13:45:07" + std::string(18, ' '),
       name + town + "    42  01-02-25", kCallsSeed},
      {RankingKind::Messages, "message_writers.bbs.txt",
       std::string(14, ' ') + "Top 10 Message Writers as of 01-02-25  13:45:07" +
           std::string(14, ' '),
       name + town + "    12  01-02-25", kCallsSeed},
      {RankingKind::Uploads, "uploaders.bbs.txt",
       std::string(17, ' ') + "Top 10 Uploaders as of 01-02-25  13:45:07" + std::string(17, ' '),
       name + town + "      7     350k", kUploadsSeed},
      {RankingKind::Downloads, "downloaders.bbs.txt",
       std::string(16, ' ') + "Top 10 Downloaders as of 01-02-25  13:45:07" + std::string(16, ' '),
       name + town + "     19    1200k", kUploadsSeed},
      {RankingKind::LastTen, "last_ten.bbs.txt",
       std::string(17, ' ') + "Last Ten Callers as of 01-02-25  13:45:07" + std::string(17, ' '),
       name + town + " 21:30     38400", kLastTenSeed},
  };
  for (const Case& c : cases) {
    std::string text =
        RankingBulletinText(c.kind, TableOf(c.first, c.seed), c.title, BoardSettings());
    EXPECT_EQ(text, ReadBulletinFixture(c.fixture)) << c.fixture;
    EXPECT_EQ(text.size(), 1978u) << c.fixture;
    ExpectBoxed(text);
  }
}

// An odd space goes to the right: 20 characters leave 55 columns, split 27 and 28. Leading spaces
// count as text, and anything past 75 characters is cut. Codes count as plain characters too, so
// the 25 of the last case get 25 spaces on each side.
TEST(RankingBulletinTest, FootersAreCentredInTheBox) {
  const std::string seventyFive(75, 'F');
  struct Case {
    std::string footer;
    std::string shown;  // the 75 columns between the borders
  } cases[] = {
      {"", std::string(75, ' ')},
      {"Twenty characters!!!",
       std::string(27, ' ') + "Twenty characters!!!" + std::string(28, ' ')},
      {seventyFive, seventyFive},
      {seventyFive + "CUT85", seventyFive},
      {"   Leading", std::string(32, ' ') + "   Leading" + std::string(33, ' ')},
      {"@1E@Sysop's own @colours@",
       std::string(25, ' ') + "@1E@Sysop's own @colours@" + std::string(25, ' ')},
  };
  for (const Case& c : cases) {
    Settings settings = BoardSettings();
    settings.footerLine1 = c.footer;
    settings.footerLine2 = c.footer;
    std::string text = RankingBulletinText(RankingKind::Calls, TableOf(kCallsSeed, kCallsSeed),
                                           std::string(75, 'T'), settings);
    std::vector<std::string> lines = BulletinLines(text);
    std::string expected = "@1F@\xB3@1B@" + c.shown + "@1F@\xB3@08@\xB1\xB1";
    EXPECT_EQ(lines.at(17), expected) << c.footer;
    EXPECT_EQ(lines.at(18), expected) << c.footer;
    // A colour code takes up bytes but no columns, so a footer holding one shows narrower than the
    // box and would fail the width check.
    if (c.footer.find('@') == std::string::npos) {
      EXPECT_EQ(text.size(), 1978u) << c.footer;
      ExpectBoxed(text);
    }
  }
}

// In the name, "@CLS@" loses only its opening "@", which is enough to stop it being a code, and
// the escape byte becomes a question mark. The "@" in "bob@home" stays, since a space comes before
// any second "@". Each replacement is one byte for one, so the columns and the total size hold.
TEST(RankingBulletinTest, CallerTextInTheRowsIsMadeInert) {
  const std::string original = std::string("@1F@EVE @CLS@ @A@B@\x1B[2J") + Cp437("··") +
                               Cp437("···················") + "AT bob@home" + "     3  01-02-25";
  ASSERT_EQ(original.size(), 71u);
  RankingTable table = TableOf(original, kCallsSeed);
  const RankingTable before = table;
  std::string text =
      RankingBulletinText(RankingKind::Calls, table, std::string(75, ' '), BoardSettings());

  const std::string shown = std::string("?1F?EVE ?CLS@ ?A?B@?[2J") + Cp437("··") +
                            Cp437("···················") + "AT bob@home" + "     3  01-02-25";
  std::vector<std::string> lines = BulletinLines(text);
  EXPECT_EQ(lines.at(6), "@1F@\xB3  @1A@" + shown + "  @1F@\xB3@08@\xB1\xB1");
  EXPECT_EQ(text.size(), 1978u);
  ExpectBoxed(text);
  // The caller's table must come back untouched, scratch slot included: the disarming applies to
  // the output alone.
  for (int slot = 1; slot <= 11; ++slot) EXPECT_EQ(table[slot], before[slot]) << slot;
}

// An ANSI twin without its Ctrl-Z and SAUCE record.
std::string AnsiBody(const std::string& ansi) {
  return ansi.substr(0, ansi.find('\x1A'));
}

TEST(RankingBulletinTest, ASysopsCodesInAFooterAreTranslatedAndItsControlBytesKept) {
  Settings settings;
  settings.footerLine1 = "@1C@Hot@1B@ news\x07";
  settings.footerLine2 = "@CLS@";
  RankingTable table;
  for (int slot = 1; slot <= 11; ++slot) table[slot] = std::string(71, 'a');
  BulletinContent content =
      RankingBulletinContent(RankingKind::Calls, table, std::string(75, ' '), settings);
  std::string atCodes = EncodeAtCodes(content);
  std::string ansi = AnsiBody(EncodeTwin(BulletinFormat::Ans, content, {}));
  std::string utf8 = AnsiBody(EncodeTwin(BulletinFormat::Utf8Ans, content, {}));
  std::string plain = EncodeTwin(BulletinFormat::Asc, content, {});
  // The "@XX@" bulletin holds the footer exactly as the sysop wrote it.
  EXPECT_NE(atCodes.find("@1C@Hot@1B@ news\x07"), std::string::npos);
  // Going from 0x1B to 0x1C changes only the foreground, so one short sequence does it, and
  // another returns to the footer's own colour.
  EXPECT_NE(ansi.find("\x1B[31mHot\x1B[36m news\x07"), std::string::npos) << ansi;
  EXPECT_NE(utf8.find("\x1B[31mHot\x1B[36m news\x07"), std::string::npos);
  EXPECT_NE(plain.find("Hot news\x07"), std::string::npos);
  EXPECT_EQ(ansi.find('@'), std::string::npos);
  EXPECT_EQ(plain.find('@'), std::string::npos);
  // The second footer's clear screen clears in every form.
  EXPECT_NE(ansi.find("\x1B[2J\x1B[H", 10), std::string::npos);
  // Both searches start past the head of the text, at 10 for the seven-byte ANSI sequence and at 1
  // for the form feed, so a clear screen that opens the bulletin cannot satisfy them.
  EXPECT_NE(plain.find('\f', 1), std::string::npos);
}

}  // namespace
}  // namespace kst3x
