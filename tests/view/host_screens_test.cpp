// Each host's recipe twin through that host's own display rules, cell by cell
// beside the "@XX@" bulletin as the viewer reads it, for every bulletin of a
// board that asks for every twin and has taken calls from callers whose names
// hold every host's codes.
#include <gtest/gtest.h>

#include "run/exit_status.h"
#include "run/analyzer.h"
#include "support/board.h"
#include "support/host_screens.h"

namespace kst3x {
namespace {

const char* const kBulletins[] = {"TOP10", "MSGS", "ULS", "DLS", "LAST10", "TIMES"};

// Callers whose names and towns hold the codes of every host.
const char* const kCallers[][2] = {
    {"JOHN SMITH", "SPRINGFIELD, IL"},
    {"{PAUSE}", "{CLS} TOWN"},
    {"|04EVIL|CL", "|B4|16 |#1 |@X"},
    {"@X4FTOWN", "@CLS@ @USER@"},
    {"%UN %CL", "bob@home"},
    {"\x01L\x03"
     "1 \x1B[2J",
     "\x07\x0C\x1B[H"},
    {"Jos\xC3\xA9 Nu\xCC\x81n\xCC\x83"
     "ez",
     "Llanfairpwllgwyngyll, Anglesey, UK"},
    {"SYSOP AT THE CONSOLE", "COM0:"},  // local: counted in the chart only
};

// A board after one call of each caller, every option on, asking for every
// twin; `options` adds option lines.
// Bars that no inert rule turns into "?" (no two characters after them are
// both other than a space), which ViSiON/3 reads as its "||".
const char* const kBars[2] = {"A|| B|C |B1 12", "|B10|23||"};

class Board {
 public:
  explicit Board(const std::string& options, bool bars = false) {
    AddBoard(fake_.fs);
    fake_.fs.AddFile("kst3x.cfg",
                     BoardSettings() + options +
                         "Formats = ans, utf8ans, asc, pipe, pcb, ctrla, html, json\r\n"
                         "Ice = yes\r\nLongValues = cut\r\nDropFileText = utf-8\r\n"
                         "Speed 38400 = Telnet\r\nCallTime = line44\r\nLocalWhen = either\r\n"
                         "SameDropFile = skip\r\nDropFileAge = 60\r\n");
    fake_.fs.AddFile("DATA\\KST3X.LST", "");
    int calls = 10;
    std::vector<const char* const*> callers;
    for (const auto& caller : kCallers) callers.push_back(caller);
    if (bars) callers.push_back(kBars);
    for (const char* const* caller : callers) {
      std::string port = std::string(caller[1]) == "COM0:" ? "COM0:" : "COM1:";
      fake_.fs.AddFile("NODE1\\door.sys", DropFile({{1, port},
                                                    {2, "38400"},
                                                    {10, caller[0]},
                                                    {11, caller[1]},
                                                    {16, std::to_string(calls++)},
                                                    {28, "3"},
                                                    {29, "4"},
                                                    {44, "21:30"},
                                                    {45, "00:01"},
                                                    {48, "5"},
                                                    {49, "6"},
                                                    {52, "7"}}));
      EXPECT_EQ(RunAnalyzer({}, fake_.platform), kExitOk) << fake_.console.err;
    }
  }
  std::string File(const std::string& bulletin, const std::string& extension) const {
    return fake_.fs.Content("BULL\\" + bulletin + "." + extension);
  }

 private:
  FakePlatform fake_;
};

struct Recipe {
  Host host;
  const char* extension;
  bool colour;  // false: the host shows it as plain text, characters only
  bool utf8 = false;
};

void ExpectSameCells(const Board& board, const Recipe& r) {
  for (const char* bulletin : kBulletins) {
    Screen expected = ShowAtCodeBulletin(board.File(bulletin, "BBS"));
    std::string twin = board.File(bulletin, r.extension);
    ASSERT_FALSE(twin.empty()) << bulletin << "." << r.extension;
    Screen shown = ShowOnHost(r.host, twin, r.utf8);
    EXPECT_EQ(CellsDiffering(expected, shown, r.colour), 0u)
        << HostName(r.host) << " " << bulletin << "." << r.extension;
    EXPECT_EQ(shown.clears(), 1) << HostName(r.host) << " " << bulletin << "." << r.extension;
  }
}

TEST(HostScreensTest, EachRecipesTwinsShowTheBulletinsCellsOnTheirHost) {
  Board board("");
  Board wwiv("PipeDialect = wwiv\r\nSauce = no\r\n");
  Board vision3("PipeDialect = vision3\r\n", true);
  for (const Recipe& r : {Recipe{Host::Wwiv, "ANS", true}, Recipe{Host::Wwiv, "PIP", true}}) {
    ExpectSameCells(wwiv, r);
  }
  ExpectSameCells(vision3, {Host::Vision3, "PIP", true});
  const Recipe recipes[] = {
      {Host::Synchronet, "MSG", true}, {Host::Synchronet, "ANS", true},
      {Host::Mystic, "ANS", true},     {Host::Mystic, "PIP", true},
      {Host::Enigma, "ANS", true},     {Host::Enigma, "UTF8ANS", true, true},
      {Host::Enigma, "ASC", false},    {Host::Wwiv, "ASC", false},
      {Host::X84, "ANS", true},        {Host::X84, "ASC", false},
      {Host::GameSrv, "ANS", true},    {Host::GameSrv, "ASC", false},
      {Host::Vision3, "ANS", true},    {Host::Vision3, "ASC", false},
      {Host::MaximusNG, "ASC", false}, {Host::IcyBoard, "PCB", true},
      {Host::IcyBoard, "ASC", false},
  };
  for (const Recipe& r : recipes) ExpectSameCells(board, r);
}

// GameSrv's tokens are "{...}": a caller named "{PAUSE}" opens none in any
// twin, the forms GameSrv does not show included.
TEST(HostScreensTest, ACallerNamedPauseStaysInertInEveryTwin) {
  Board board("");
  for (const char* bulletin : kBulletins) {
    for (const char* extension : {"BBS", "ANS", "UTF8ANS", "ASC", "PIP", "PCB", "MSG"}) {
      std::string twin = board.File(bulletin, extension);
      EXPECT_EQ(twin.find('{'), std::string::npos) << bulletin << "." << extension;
      if (std::string(bulletin) == "TOP10") {
        EXPECT_NE(twin.find("?PAUSE}"), std::string::npos) << bulletin << "." << extension;
      }
    }
  }
}

// The transcriptions see what callers of WWIV and ViSiON/3 saw of the twins
// in their standard forms: WWIV shows the SAUCE record and "|CL" as text,
// ViSiON/3 reads no "|16"-"|23" background and resets it with each "|00"-"|07".
TEST(HostScreensTest, TheStandardTwinsAreWrongOnWwivAndVision3) {
  Board board("");
  std::string ansi = board.File("TOP10", "ANS");
  std::string pipe = board.File("TOP10", "PIP");
  Screen expected = ShowAtCodeBulletin(board.File("TOP10", "BBS"));
  EXPECT_GT(CellsDiffering(expected, ShowOnHost(Host::Wwiv, ansi)), 0u);
  EXPECT_EQ(ShowOnHost(Host::Wwiv, pipe).clears(), 0);
  EXPECT_GT(CellsDiffering(expected, ShowOnHost(Host::Wwiv, pipe)), 0u);
  EXPECT_GT(CellsDiffering(expected, ShowOnHost(Host::Vision3, pipe)), 1000u);
}

// A few rules of each transcription, on bytes whose screen is known.
TEST(HostScreensTest, TheTranscriptionsFollowEachHostsRules) {
  auto row = [](const Screen& s) {
    std::string text;
    for (const Cell& c : s.rows().at(0)) text += static_cast<char>(c.ch == kActed ? '#' : c.ch);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  auto attribute = [](const Screen& s, int column) { return s.rows().at(0)[column].attribute; };
  struct Case {
    Host host;
    std::string bytes;
    std::string text;
    int column;
    int attribute;
  } cases[] = {
      {Host::Wwiv, "|CLa|14b", "|CLab", 4, 0x0E},
      {Host::Wwiv, "|4a|17b", "ab", 1, 0x14},
      {Host::Wwiv,
       "a\x1A"
       "SAUCE",
       "a#SAUCE", 0, 0x07},
      {Host::Wwiv,
       "|#1a\x03"
       "2",
       "#a#", 1, 0x07},
      {Host::Vision3, "|17|B4a|01b|B15c", "|17abc", 4, 0x01},
      {Host::Vision3, "|B4a|01b|B15c||", "abc|", 2, 0xF1},
      {Host::Vision3, "|B4|09a", "a", 0, 0x19},
      {Host::Mystic, "|24a|UNb", "a#b", 0, 0x87},
      {Host::Mystic,
       "a\x1A"
       "b",
       "a", 0, 0x07},
      {Host::Synchronet,
       "\x01"
       "h\x01"
       "4a@USER@|17b",
       "a#b", 2, 0x1F},
      {Host::Synchronet, "a\x01Zb", "a", 0, 0x07},
      {Host::IcyBoard, "@x1fa@1F@b", "a#b", 0, 0x1F},
      {Host::GameSrv, "{PAUSE}a?PAUSE}", "#a?PAUSE}", 0, 0x07},
      {Host::Enigma, "%UNa\x1B[1;44mb", "#ab", 2, 0x1F},
      {Host::MaximusNG, "|CL@CLS@", "|CL@CLS@", 0, 0x07},
  };
  for (const Case& c : cases) {
    Screen s = ShowOnHost(c.host, c.bytes);
    EXPECT_EQ(row(s), c.text) << HostName(c.host) << " " << c.bytes;
    EXPECT_EQ(attribute(s, c.column), c.attribute) << HostName(c.host) << " " << c.bytes;
  }
}

}  // namespace
}  // namespace kst3x
