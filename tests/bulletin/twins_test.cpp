// Twins: their names, the names they may not take, and how they are written
// beside each bulletin.
#include "display/encoders.h"
#include "input/twin_names.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/failure.h"
#include "bulletin/bulletin_writer.h"
#include "support/bulletin_board.h"
#include "support/fake_platform.h"
#include "text/fields.h"

namespace kst3x {
namespace {

// Assigning the result replaces the whole formats struct, so a case that also wants html or json
// must set that flag afterwards.
BulletinFormats Twins(std::vector<BulletinFormat> twins,
                      std::map<BulletinFormat, std::string> extensions = {}) {
  return {std::move(twins), false, std::move(extensions)};
}

// The twin's extension replaces only what follows the last dot of the file name, so a dot in a
// folder name does not count. Its letter case follows the bulletin's extension and not the stem:
// "top10" without one gets upper case. A configured extension replaces the format's own but is
// recased in the same way, so "asc" beside "TOP10.BBS" gives "TOP10.ASC".
TEST(TwinsTest, ATwinIsNamedAfterItsBulletinWithTheFormatsExtension) {
  struct Case {
    const char* bulletin;
    BulletinFormat format;
    std::map<BulletinFormat, std::string> extensions;
    const char* twin;
  } cases[] = {
      {"BULL\\TOP10.BBS", BulletinFormat::Ans, {}, "BULL\\TOP10.ANS"},
      {"bull/top10.bbs", BulletinFormat::Utf8Ans, {}, "bull/top10.utf8ans"},
      {"TOP10.Bbs", BulletinFormat::Asc, {}, "TOP10.asc"},  // one lower-case letter is enough
      {"top10", BulletinFormat::Ans, {}, "top10.ANS"},      // no extension: upper case
      {"b.d\\top10", BulletinFormat::Ans, {}, "b.d\\top10.ANS"},
      {"a.b.BBS", BulletinFormat::Ans, {}, "a.b.ANS"},
      {"TOP10.BBS", BulletinFormat::Pipe, {{BulletinFormat::Pipe, "asc"}}, "TOP10.ASC"},
      {"top10.bbs", BulletinFormat::Pipe, {{BulletinFormat::Pipe, "ASC"}}, "top10.asc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TwinPath(c.bulletin, c.format, Twins({c.format}, c.extensions)), c.twin)
        << c.bulletin;
  }
}

// The starting point of each clash case, which then changes its own copy. The data folder is given
// with its trailing separator.
Settings Board() {
  Settings s = BulletinsIn("BULL");
  s.dataDir = "DATA\\";
  return s;
}

// In a message the first name is the file already spoken for and the last is the newcomer, spelled
// as the settings give it. Names are compared without regard to letter case, slash direction or
// "." parts, so "data/./KSTCALLS.TXT" meets "DATA\kstcalls.txt". Bulletins are checked against the
// data files and each other as well, even when no twins are chosen.
TEST(TwinsTest, ATwinNameThatWouldOverwriteAnotherFileIsRefused) {
  struct Case {
    const char* what;
    std::function<void(Settings&)> change;
    const char* message;  // empty: no clash
  } cases[] = {
      {"all formats, own names",
       [](Settings& s) {
         s.formats = Twins({BulletinFormat::Ans, BulletinFormat::Utf8Ans, BulletinFormat::Asc});
       },
       ""},
      {"its own bulletin",
       [](Settings& s) {
         s.formats = Twins({BulletinFormat::Ans}, {{BulletinFormat::Ans, "bbs"}});
       },
       "Twin would overwrite BULL\\TOP10.BBS: BULL\\TOP10.BBS"},
      {"a statistics file",
       [](Settings& s) {
         s.callersBulletin = "data/./KSTCALLS.BBS";
         s.formats = Twins({BulletinFormat::Asc}, {{BulletinFormat::Asc, "TXT"}});
       },
       "Twin would overwrite DATA\\kstcalls.txt: data/./KSTCALLS.TXT"},
      {"the settings",
       [](Settings& s) {
         // The settings file's name is not part of Settings; it reaches the check as the second
         // argument of CheckTwinNames.
         s.callTimesBulletin = "kst3x.bbs";
         s.formats = Twins({BulletinFormat::Asc}, {{BulletinFormat::Asc, "CFG"}});
       },
       "Twin would overwrite kst3x.cfg: kst3x.cfg"},
      {"the lock-out list",
       [](Settings& s) {
         s.lastTenBulletin = "DATA\\KST3X.BBS";
         s.formats = Twins({BulletinFormat::Ans}, {{BulletinFormat::Ans, "LST"}});
       },
       "Twin would overwrite DATA\\KST3X.LST: DATA\\KST3X.LST"},
      {"the record of counted drop files",
       [](Settings& s) {
         s.uploadersBulletin = "DATA\\KSTDROP.BBS";
         s.formats = Twins({BulletinFormat::Asc}, {{BulletinFormat::Asc, "txt"}});
       },
       "Twin would overwrite DATA\\kstdrop.txt: DATA\\KSTDROP.TXT"},
      {"the drop file",
       [](Settings& s) {
         s.dropFileDir = "NODE1\\";
         s.callersBulletin = "node1/door.bbs";
         s.formats = Twins({BulletinFormat::Ans}, {{BulletinFormat::Ans, "SYS"}});
       },
       "Twin would overwrite NODE1\\door.sys: node1/door.sys"},
      {"another bulletin's twin",
       [](Settings& s) {
         // The two bulletins differ in extension and so do not clash themselves, but both lose it
         // when the twin is named and end up at the same ".ans" name.
         s.messageWritersBulletin = "bull\\top10.txt";
         s.formats = Twins({BulletinFormat::Ans});
       },
       "Twin would overwrite the ans twin of BULL\\TOP10.BBS: bull\\top10.ans"},
      {"a page and the index page",
       [](Settings& s) {
         // With html on, each bulletin's page takes its stem, so a bulletin called INDEX would
         // land on the index page.
         s.callTimesBulletin = "BULL\\INDEX.BBS";
         s.formats.html = true;
       },
       "Twin would overwrite the index page: BULL\\INDEX.HTML"},
      {"the JSON file",
       [](Settings& s) {
         s.formats = Twins({BulletinFormat::Ans}, {{BulletinFormat::Ans, "json"}});
         s.callTimesBulletin = "BULL\\kst3x.bbs";
         s.formats.json = true;
       },
       "Twin would overwrite the JSON file: BULL\\kst3x.json"},
      {"a page and a twin",
       [](Settings& s) {
         // The twin holds the name first, so the page is the one refused.
         s.formats = Twins({BulletinFormat::Asc}, {{BulletinFormat::Asc, "html"}});
         s.formats.html = true;
       },
       "Twin would overwrite the asc twin of BULL\\TOP10.BBS: BULL\\TOP10.HTML"},
      {"a name of the same spelling above the current folder",
       [](Settings& s) {
         // "BULL\.." and "X\.." cancel out, which leaves "..\..\DATA\KSTCALLS.TXT", two folders
         // above the current one. The remaining ".." parts must neither be dropped nor cancel each
         // other, or this would falsely match the statistics file.
         s.callersBulletin = "BULL\\..\\..\\X\\..\\..\\DATA\\KSTCALLS.BBS";
         s.formats = Twins({BulletinFormat::Asc}, {{BulletinFormat::Asc, "TXT"}});
       },
       ""},
      {"a statistics file through \"..\" within the path",
       [](Settings& s) {
         // Here the ".." has a folder before it to cancel, so the path reduces to the data folder
         // and the clash is real.
         s.callersBulletin = "BULL\\..\\DATA\\KSTCALLS.BBS";
         s.formats = Twins({BulletinFormat::Asc}, {{BulletinFormat::Asc, "TXT"}});
       },
       "Twin would overwrite DATA\\kstcalls.txt: BULL\\..\\DATA\\KSTCALLS.TXT"},
      {"a bulletin that is a file of the data folder",
       [](Settings& s) { s.lastTenBulletin = "data\\.\\KSTDROP.TXT"; },
       "Bulletin would overwrite DATA\\kstdrop.txt: data\\.\\KSTDROP.TXT"},
      {"two bulletins", [](Settings& s) { s.uploadersBulletin = "bull\\x\\..\\top10.bbs"; },
       "Bulletin would overwrite BULL\\TOP10.BBS: bull\\x\\..\\top10.bbs"},
      {"the same name in another folder",
       [](Settings& s) {
         s.messageWritersBulletin = "OTHER\\TOP10.TXT";
         s.formats = Twins({BulletinFormat::Ans});
       },
       ""},
  };
  for (const Case& c : cases) {
    Settings settings = Board();
    c.change(settings);
    try {
      // No file is added, so a clash is found from the names alone, before anything exists on
      // disk.
      FakeFileSystem files;
      CheckTwinNames(settings, "kst3x.cfg", files);
      // Reached only when nothing was thrown, so it fails each case that expects a message. The
      // catch covers the reverse, as a case with an empty message fails there on whatever was
      // thrown.
      EXPECT_STREQ(c.message, "") << c.what;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), std::string(c.message)) << c.what;
    }
  }
}

// Writes all six bulletins as the run does.
void WriteAll(const Settings& settings, FakePlatform& fake) {
  // One title and one table serve all the rankings, as only the files and their order matter here.
  // The call time bulletin comes first, then the kinds in the order of kRankingKinds.
  const std::string title = CentreInBox("Title");
  WriteCallTimeBulletin(FirstCall(), title, settings, fake.platform);
  for (RankingKind kind : kRankingKinds) {
    WriteRankingBulletin(kind, SeededTable(), title, settings, fake.platform);
  }
}

// A run without twins is the reference for the second run. Twins must leave the console output and
// each bulletin's bytes as they were, and add three entries to the write log behind each bulletin,
// in the order the formats were chosen.
TEST(TwinsTest, EachBulletinGetsItsTwinsRightAfterItAndStaysAsWithout) {
  FakePlatform plain;
  plain.fs.AddDirectory("BULL");
  WriteAll(Board(), plain);

  FakePlatform twinned;
  twinned.fs.AddDirectory("BULL");
  Settings settings = Board();
  settings.formats = Twins({BulletinFormat::Ans, BulletinFormat::Utf8Ans, BulletinFormat::Asc});
  WriteAll(settings, twinned);

  EXPECT_EQ(twinned.console.out, plain.console.out);
  std::vector<std::string> expectedLog;
  for (const std::string& entry : plain.fs.log) {
    expectedLog.push_back(entry);
    std::string stem = entry.substr(0, entry.size() - 4);  // without ".BBS"
    for (const char* ext : {".ANS", ".UTF8ANS", ".ASC"}) expectedLog.push_back(stem + ext);
  }
  EXPECT_EQ(twinned.fs.log, expectedLog);
  for (const auto& [key, content] : plain.fs.files) {
    EXPECT_EQ(twinned.fs.files.at(key), content) << key;
  }
  // Six bulletins with three twins each make 24 files, so nothing else was written.
  EXPECT_EQ(twinned.fs.files.size(), 24u);
  // The clock's date is the SAUCE record's.
  std::string ans = twinned.fs.Content("BULL\\TOP10.ANS");
  // The record is the last 128 bytes and its date starts at offset 82. The title here holds no
  // date, so the value can only come from the platform's clock.
  EXPECT_EQ(ans.substr(ans.size() - 128 + 82, 8), "20250102");
}

TEST(TwinsTest, ADeviceGetsNoTwinsAndAFailedTwinStopsWithItsPath) {
  Settings settings = Board();
  settings.formats = Twins({BulletinFormat::Ans});
  FakePlatform fake;
  fake.fs.AddDirectory("BULL");
  fake.fs.AddFile("BULL\\TOP10.BBS", "");
  // The device set is keyed by the file system's own form of the path, hence Key and not the plain
  // name.
  fake.fs.devices.insert(fake.fs.Key("BULL\\TOP10.BBS"));
  // A directory standing where the second bulletin's twin should go makes that write fail.
  fake.fs.AddDirectory("BULL\\MSGS.ANS");
  WriteRankingBulletin(RankingKind::Calls, SeededTable(), CentreInBox("T"), settings,
                       fake.platform);
  EXPECT_FALSE(fake.fs.Exists("BULL\\TOP10.ANS"));
  try {
    WriteRankingBulletin(RankingKind::Messages, SeededTable(), CentreInBox("T"), settings,
                         fake.platform);
    ADD_FAILURE() << "a twin written over a directory";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.path(), "BULL\\MSGS.ANS");
  }
  // The name is announced before the failing write, and the bulletin itself is already complete
  // when its twin fails, so it stays on disk.
  EXPECT_EQ(fake.console.out, "Generating BULL\\TOP10.BBS\nGenerating BULL\\MSGS.BBS\n");
  EXPECT_FALSE(fake.fs.Content("BULL\\MSGS.BBS").empty());
}

}  // namespace
}  // namespace kst3x
