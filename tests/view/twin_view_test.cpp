// The viewer on twins: each format read back shows the bulletin's cells, the
// check passes it as a kst3x bulletin, and its format is known by extension.
#include <gtest/gtest.h>

#include "bulletin/bulletin_writer.h"
#include "display/encoders.h"
#include "text/fields.h"
#include "view/check.h"
#include "display/display_file.h"

namespace kst3x {
namespace {

// The screen a file draws: per line its characters and their attributes.
struct Cells {
  std::vector<std::string> chars;
  std::vector<std::vector<int>> attributes;
  int attribute = -1;
  int screens = 0;
  void Text(std::string_view bytes) {
    if (chars.empty()) LineEnd();
    chars.back() += bytes;
    attributes.back().insert(attributes.back().end(), bytes.size(), attribute);
  }
  void Colour(std::uint8_t a) { attribute = a; }
  void NewScreen() { ++screens; }
  void LineEnd() {
    chars.emplace_back();
    attributes.emplace_back();
  }
};

Cells CellsOf(const std::string& bytes, BulletinFormat format, std::size_t dialect = 0) {
  Cells cells;
  WalkDisplayFile(bytes, format, cells, dialect);
  return cells;
}

// Each twin form in each of its dialects (the form's own for one without).
struct FormDialectPair {
  BulletinFormat format;
  std::size_t dialect;
};
std::vector<FormDialectPair> TwinsInEveryDialect() {
  std::vector<FormDialectPair> pairs;
  for (BulletinFormat format : TwinFormats()) {
    std::size_t dialects = std::max<std::size_t>(1, DialectNames(format).size());
    for (std::size_t d = 0; d < dialects; ++d) pairs.push_back({format, d});
  }
  return pairs;
}

std::string NameOf(const FormDialectPair& pair) {
  std::vector<std::string_view> dialects = DialectNames(pair.format);
  return std::string(FormatName(pair.format)) +
         (dialects.empty() ? "" : ":" + std::string(dialects[pair.dialect]));
}

BulletinContent Content() {
  Settings settings;
  settings.footerLine1 = "The Example Board";
  settings.footerLine2 = "Call again soon!";
  RankingTable table;
  for (int slot = 1; slot <= 11; ++slot) table[slot] = kCallsSeedLine;
  table[1] = FitLeft("@1F@EVE\x1B[2J bob@home \xFA\xFA", 71);
  table[2] = FitLeft("A|| B|C 12345", 71);  // bars, and a count right after a colour
  return RankingBulletinContent(RankingKind::Calls, table, CentreInBox("Top 10"), settings);
}

TEST(TwinViewTest, EveryTwinReadBackShowsTheBulletinsCellsAndPassesTheCheck) {
  BulletinContent content = Content();
  std::string bulletin = EncodeAtCodes(content);
  Cells expected = CellsOf(bulletin, BulletinFormat::AtCodes);
  for (auto [format, dialect] : TwinsInEveryDialect()) {
    SCOPED_TRACE(NameOf({format, dialect}));
    std::string twin = EncodeTwin(format, content, {"20250102", false}, dialect);
    Cells shown = CellsOf(twin, format, dialect);
    EXPECT_EQ(shown.chars, expected.chars);
    EXPECT_EQ(shown.screens, 1);
    if (format != BulletinFormat::Asc) {
      EXPECT_EQ(shown.attributes, expected.attributes);
    }
    FileCheck check = CheckDisplayFile(twin, format, dialect);
    EXPECT_TRUE(check.isBulletin);
    EXPECT_EQ(check.ProblemCount(), 0u) << FormatFileCheck(NameOf({format, dialect}), check);
  }
}

// Whatever a caller's text is made of, once inert it shows no code in any
// form: every text of up to three bytes that make codes, at the start of a
// row and after a space.
TEST(TwinViewTest, EveryShortCallerTextPassesTheCheckInEveryForm) {
  const std::string bytes = "@|%{}X4FCLSU \x01";
  std::vector<std::string> texts = {""};
  for (std::size_t length = 1, from = 0; length <= 3; ++length) {
    std::size_t to = texts.size();
    for (std::size_t t = from; t < to; ++t) {
      for (char c : bytes) texts.push_back(texts[t] + c);
    }
    from = to;
  }
  Settings settings;
  RankingTable table;
  for (int slot = 1; slot <= 11; ++slot) table[slot] = kCallsSeedLine;
  for (const std::string& text : texts) {
    for (const std::string& row : {text, "Z " + text}) {
      table[1] = FitLeft(row, 71);
      BulletinContent content =
          RankingBulletinContent(RankingKind::Calls, table, CentreInBox("Top 10"), settings);
      for (BulletinFormat format :
           {BulletinFormat::AtCodes, BulletinFormat::Ans, BulletinFormat::Pipe, BulletinFormat::Pcb,
            BulletinFormat::CtrlA}) {
        std::string file = format == BulletinFormat::AtCodes ? EncodeAtCodes(content)
                                                             : EncodeTwin(format, content, {});
        FileCheck check = CheckDisplayFile(file, format);
        ASSERT_EQ(check.ProblemCount(), 0u)
            << FormatName(format) << ": " << FormatFileCheck("\"" + row + "\"", check);
      }
    }
  }
}

// Each colour form read back gives every attribute after every other, but
// what the form cannot show: Mystic's and WWIV's pipe codes have no blink
// (ViSiON/3's bright backgrounds stand for it).
TEST(TwinViewTest, EveryAttributeChangeReadsBackInEachColourForm) {
  for (auto [format, dialect] : TwinsInEveryDialect()) {
    if (format == BulletinFormat::Asc || format == BulletinFormat::Utf8Ans) continue;
    SCOPED_TRACE(NameOf({format, dialect}));
    bool blinkless = format == BulletinFormat::Pipe && DialectNames(format)[dialect] != "vision3";
    for (int first = 0; first < 256; ++first) {
      for (int second = 0; second < 256; ++second) {
        BulletinContent content{"T",
                                {{ColourRun(static_cast<std::uint8_t>(first), "x")},
                                 {ColourRun(static_cast<std::uint8_t>(second), "y")}}};
        Cells cells = CellsOf(EncodeTwin(format, content, {}, dialect), format, dialect);
        int want = blinkless ? second & 0x7F : second;
        ASSERT_EQ(cells.attributes.size(), 2u);
        ASSERT_EQ(cells.attributes[1], std::vector<int>{want}) << first << " then " << second;
      }
    }
  }
}

// "|00" to "|23" are colours; "|24" to "|99" are text as they stand, the
// colour before them kept.
TEST(TwinViewTest, PipeNumbersPast23StayText) {
  for (int n = 0; n <= 99; ++n) {
    std::string code = std::string("|") + char('0' + n / 10) + char('0' + n % 10);
    Cells cells = CellsOf("|15a" + code + "b", BulletinFormat::Pipe);
    ASSERT_EQ(cells.chars.size(), 1u) << code;
    if (n <= 23) {
      EXPECT_EQ(cells.chars[0], "ab") << code;
      int want = n < 16 ? n : ((n - 16) << 4) | 15;
      EXPECT_EQ(cells.attributes[0], (std::vector<int>{15, want})) << code;
    } else {
      EXPECT_EQ(cells.chars[0], "a" + code + "b") << code;
      EXPECT_EQ(cells.attributes[0], std::vector<int>(5, 15)) << code;
    }
  }
}

TEST(TwinViewTest, ACheckByTheWrongFormatOrOfAStrayEscapeFindsProblems) {
  std::string ansi = EncodeTwin(BulletinFormat::Ans, Content(), {});
  EXPECT_GT(CheckDisplayFile(ansi, BulletinFormat::AtCodes).ProblemCount(), 0u);
  FileCheck stray = CheckDisplayFile("\x1B[1;37mok\x1B[6nno\r\n", BulletinFormat::Ans);
  ASSERT_EQ(stray.lines.size(), 1u);
  EXPECT_EQ(stray.lines[0].problems, std::vector<std::string>{"control byte 0x1B at column 3"});
}

// The dialects' own ways, byte for byte: WWIV clears with ANSI and has no
// "|CL"; ViSiON/3 restates the background after a foreground, writes "|"
// twice, and sends red before a digit 0-5 as ANSI, not as "|B1".
TEST(TwinViewTest, EachPipeDialectWritesItsHostsCodes) {
  BulletinContent content{"T",
                          {{ClearScreenRun(), ColourRun(0x1F, "a|b"), ColourRun(0x1E, "c"),
                            ColourRun(0x4E, "5"), ColourRun(0x47, "x")}}};
  std::size_t wwiv = *DialectNamed(BulletinFormat::Pipe, "WWIV");
  std::size_t vision3 = *DialectNamed(BulletinFormat::Pipe, "vision3");
  EXPECT_EQ(DialectNamed(BulletinFormat::Pipe, "mystic"), 0u);
  EXPECT_FALSE(DialectNamed(BulletinFormat::Pipe, "renegade"));
  EXPECT_FALSE(DialectNamed(BulletinFormat::Ans, "mystic"));
  EXPECT_EQ(EncodeTwin(BulletinFormat::Pipe, content, {}),
            "|CL|15|17a|b|14c|20"
            "5|07x");
  EXPECT_EQ(EncodeTwin(BulletinFormat::Pipe, content, {}, wwiv),
            "\x1B[2J\x1B[H|15|17a|b|14c|20"
            "5|07x");
  EXPECT_EQ(EncodeTwin(BulletinFormat::Pipe, content, {}, vision3),
            "|CL|15|B4a||b|14|B4c\x1B[41m5|07|B1x");
}

TEST(TwinViewTest, WithoutSauceTheAnsiTwinsEndInTheColourReset) {
  for (BulletinFormat format : {BulletinFormat::Ans, BulletinFormat::Utf8Ans}) {
    std::string with = EncodeTwin(format, Content(), {"20250102", false});
    std::string without = EncodeTwin(format, Content(), {"20250102", false, false});
    EXPECT_EQ(with.substr(0, without.size()), without);
    EXPECT_TRUE(without.ends_with("\x1B[0m"));
    EXPECT_EQ(with.size(), without.size() + 1 + 128);
    EXPECT_EQ(without.find('\x1A'), std::string::npos);
  }
}

TEST(TwinViewTest, AFilesFormatIsKnownByItsExtension) {
  BulletinFormats renamed;
  renamed.extensions[BulletinFormat::Pipe] = "asc";
  struct Case {
    const char* path;
    const BulletinFormats& formats;
    BulletinFormat format;
  } cases[] = {
      {"b/TOP10.ANS", {}, BulletinFormat::Ans},
      {"top10.utf8ans", {}, BulletinFormat::Utf8Ans},
      {"TOP10.ASC", {}, BulletinFormat::Asc},
      {"TOP10.BBS", {}, BulletinFormat::AtCodes},
      {"a.ans\\TOP10", {}, BulletinFormat::AtCodes},
      {"TOP10.ASC", renamed, BulletinFormat::Pipe},  // a pipe twin renamed stays pipe
      {"TOP10.PIP", renamed, BulletinFormat::AtCodes},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatOfPath(c.path, c.formats), c.format) << c.path;
}

}  // namespace
}  // namespace kst3x
