// Callers whose names and towns hold every host's code forms, and a
// since-line that holds them too, counted with every twin: no file any host
// may show keeps such a code live, and the check passes each of them.
#include <gtest/gtest.h>

#include "display/encoders.h"
#include "input/twin_names.h"
#include "input/settings.h"
#include "run/analyzer.h"
#include "support/board.h"
#include "view/check.h"
#include "display/display_file.h"
#include "bulletin/board_pages.h"
#include "stats/ranking_kind.h"

namespace kst3x {
namespace {

// The callers' forms, each as a host would obey it; the frame's "@" before
// a row completes "CLS@".
const std::vector<std::string> kCallerForms = {"|04", "|CL",     "|PA",  "@X4F",
                                               "%UN", "{PAUSE}", "@CLS@"};

const std::vector<std::map<int, std::string>> kHostileCallers = [] {
  std::map<int, std::string> evil = RemoteCaller("|04EVIL|CL|PA");
  evil[11] = "@X4FTOWN";
  std::map<int, std::string> cls = RemoteCaller("CLS@");
  cls[11] = "%UN {PAUSE}";
  return std::vector{evil, cls};
}();

struct BulletinFile {
  std::string path;
  bool ranking;  // holds callers' rows
};

// Every file the run wrote for the bulletins: each bulletin, then its twins.
std::vector<BulletinFile> BulletinFiles(const Settings& settings) {
  std::vector<BulletinFile> files;
  for (const SettingsLine& line : kSettingsLines) {
    if (line.kind != SettingsLineKind::Bulletin) continue;
    const std::string& bulletin = settings.*line.member;
    bool ranking = line.member != &Settings::callTimesBulletin;
    files.push_back({bulletin, ranking});
    for (BulletinFormat format : settings.formats.twins) {
      files.push_back({TwinPath(bulletin, format, settings.formats), ranking});
    }
  }
  return files;
}

// The rows of a ranking bulletin in any form: lines 7 to 16, as stored.
std::vector<std::string_view> Rows(std::string_view bytes) {
  std::vector<std::string_view> lines = SplitDisplayLines(bytes).lines;
  if (lines.size() < 16) return {};
  return {lines.begin() + 6, lines.begin() + 16};
}

// A since-line of ksttimes.txt a hand (or another program) filled with
// codes: an ANSI clear and colour, Ctrl-A, a heart code, PCBoard's and every
// caller form. The call-time bulletin and its twins show none of them live.
const std::string kHostileSince =
    "\x1b[2J\x1b[5;31m\x01L\x03"
    "1@CLS@|04@X4F%UN{PAUSE}|PA";
const std::vector<std::string> kSinceForms = {"\x1b", "\x01", "\x03",    "@CLS@", "|04",
                                              "@X4F", "%UN",  "{PAUSE}", "|PA"};

// Counts the hostile callers on a board whose settings end in the option
// lines `options`, then looks at every file written for the bulletins.
void ExpectNoLiveCallerForm(const std::vector<std::string>& options) {
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.fs.AddFile("DATA\\ksttimes.txt", DosLines({" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",
                                                  " 0 ", kHostileSince}));
  std::vector<std::string> lines = BoardSettingsLines();
  lines.insert(lines.end(), options.begin(), options.end());
  fake.fs.AddFile("kst3x.cfg", DosLines(lines));
  for (const std::map<int, std::string>& caller : kHostileCallers) {
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(caller));
    ASSERT_EQ(RunAnalyzer({}, fake.platform), 0) << fake.console.err;
  }
  Settings settings = LoadSettings(fake.fs);
  const BulletinFormats& formats = settings.formats;
  ASSERT_EQ(formats.twins.size(), TwinFormats().size());
  std::vector<BulletinFile> files = BulletinFiles(settings);
  ASSERT_EQ(files.size(), 6 * (1 + formats.twins.size()));
  for (const auto& [path, ranking] : files) {
    SCOPED_TRACE(path);
    std::string bytes = fake.fs.Content(path);
    ASSERT_FALSE(bytes.empty());
    BulletinFormat format = FormatOfPath(path, formats);
    if (ranking) {
      std::vector<std::string_view> rows = Rows(bytes);
      ASSERT_EQ(rows.size(), 10u);
      // Both callers are in the first two rows, in either order.
      std::string firstTwo = std::string(rows[0]) + std::string(rows[1]);
      EXPECT_NE(firstTwo.find("EVIL"), std::string::npos);
      EXPECT_NE(firstTwo.find("PAUSE"), std::string::npos);
      for (std::string_view row : rows) {
        for (const std::string& form : kCallerForms) {
          EXPECT_EQ(row.find(form), std::string_view::npos) << form << " live in " << row;
        }
      }
    }
    if (!ranking) {
      std::size_t since = bytes.find("compiled since");
      ASSERT_NE(since, std::string::npos);
      // Up to the line's own full stop, before the frame's codes.
      std::string line = bytes.substr(since, bytes.find('.', since) - since);
      for (const std::string& form : kSinceForms) {
        EXPECT_EQ(line.find(form), std::string::npos) << "live in " << line;
      }
    }
    FileCheck check = CheckDisplayFile(bytes, format);
    EXPECT_TRUE(check.isBulletin);
    EXPECT_EQ(check.ProblemCount(), 0u) << FormatFileCheck(path, check);
  }
}

TEST(HostileTwinsTest, NoCallersCodeStaysLiveInAnyFormWithDefaultExtensions) {
  ExpectNoLiveCallerForm({"Formats = ans, utf8ans, asc, pipe, pcb, ctrla"});
}

// Mystic shows a ".ASC" file to callers without ANSI: the pipe twin named so
// is still checked as pipe codes, the plain twin moving aside.
TEST(HostileTwinsTest, NoCallersCodeStaysLiveWithThePipeTwinNamedAsc) {
  ExpectNoLiveCallerForm({"Formats = ans, utf8ans, asc, pipe, pcb, ctrla",
                          "FormatExtension pipe = ASC", "FormatExtension asc = TXT"});
}

}  // namespace
}  // namespace kst3x

namespace kst3x {
namespace {

// Each control byte (00 to 1F and 7F, but CR and LF, which end the drop
// file's line, and Ctrl-Z, which ends the file) in a caller's name and town comes out as "?" in
// every file that shows callers: each ranking bulletin, its twins and its page. The JSON file holds
// the caller's text as data, the byte escaped, never raw.
TEST(HostileTwinsTest, EveryControlByteInCallerTextIsAQuestionMarkInEveryForm) {
  std::vector<char> bytes;
  for (int b = 0; b < 0x20; ++b) {
    if (b != '\n' && b != '\r' && b != 0x1A) bytes.push_back(static_cast<char>(b));
  }
  bytes.push_back('\x7F');
  for (char b : bytes) {
    SCOPED_TRACE(testing::Message() << "byte " << static_cast<int>(b));
    FakePlatform fake;
    AddBoard(fake.fs);
    fake.fs.AddFile("DATA\\KST3X.LST", "");
    std::vector<std::string> lines = BoardSettingsLines();
    lines.push_back("Formats = ans, utf8ans, asc, pipe, pcb, ctrla, html, json");
    fake.fs.AddFile("kst3x.cfg", DosLines(lines));
    std::map<int, std::string> caller = RemoteCaller("CTL" + std::string(1, b) + "NAME");
    caller[11] = "TOWN" + std::string(1, b) + "X";
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(caller));
    ASSERT_EQ(RunAnalyzer({}, fake.platform), 0) << fake.console.err;
    Settings settings = LoadSettings(fake.fs);
    std::vector<std::string> shown;
    for (const auto& [path, ranking] : BulletinFiles(settings)) {
      if (ranking) shown.push_back(path);
    }
    for (RankingKind kind : kRankingKinds)
      shown.push_back(PagePath(settings.*KindInfo(kind).bulletin));
    std::string json = fake.fs.Content(BesideCallTimeBulletin(settings, kBoardJsonFile));
    EXPECT_NE(json.find("\"CTL"), std::string::npos);
    EXPECT_EQ(json.find("CTL" + std::string(1, b)), std::string::npos) << json;
    for (const std::string& path : shown) {
      std::string content = fake.fs.Content(path);
      EXPECT_NE(content.find("CTL?NAME"), std::string::npos) << path;
      EXPECT_EQ(content.find("CTL" + std::string(1, b)), std::string::npos) << path;
      if (path.find("CALLS") != std::string::npos || path.find("TOP10") != std::string::npos) {
        EXPECT_NE(content.find("TOWN?X"), std::string::npos) << path;
      }
    }
  }
}

}  // namespace
}  // namespace kst3x
