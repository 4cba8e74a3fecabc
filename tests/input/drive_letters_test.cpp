/*
 * Tests how DOS drive letters become folders on systems without them. A DriveMap is filled with
 * one folder per letter; MapDriveLetter rewrites a single path, and ApplyDriveLetters does so for
 * the path settings, so the drives must be set before it is called. On Windows both tests are
 * skipped.
 */
#include "input/drive_letters.h"

#include <gtest/gtest.h>

#include "input/settings.h"
#include "support/board.h"
#include "support/fake_platform.h"

namespace kst3x {
namespace {

TEST(DriveLettersTest, APathOnAKnownDriveIsReadUnderItsFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "drive letters are the system's own on Windows";
#endif
  DriveMap drives;
  // The letter's case doesn't matter, here or in a path, and a folder may be given with or without
  // its closing slash.
  ASSERT_TRUE(drives.Set('c', "/home/Sysop/.dosemu/drive_c"));
  ASSERT_TRUE(drives.Set('D', "/srv/bbs/"));
  ASSERT_TRUE(drives.Set('E', "/"));
  EXPECT_FALSE(drives.Set('1', "/x"));
  // Separators right after the colon are dropped, later backslashes stay as written. In
  // "C:\..\..\BULL\..\X" the first two ".." find nothing to remove, the third removes BULL, and X
  // is left.
  struct Case {
    const char* path;
    const char* mapped;
  } cases[] = {
      {"C:\\BBS\\DATA\\", "/home/Sysop/.dosemu/drive_c/BBS\\DATA\\"},
      {"c:bbs\\data", "/home/Sysop/.dosemu/drive_c/bbs\\data"},
      {"C:/BBS", "/home/Sysop/.dosemu/drive_c/BBS"},
      {"C:", "/home/Sysop/.dosemu/drive_c/"},
      {"d:\\\\TOP10.BBS", "/srv/bbs/TOP10.BBS"},
      {"E:\\BULL", "/BULL"},
      // ".." takes the name before it away and stops at the drive's root.
      {"C:\\..\\..\\BULL\\..\\X", "/home/Sysop/.dosemu/drive_c/X"},
      {"D:\\BBS\\.\\DATA\\", "/srv/bbs/BBS\\DATA\\"},
      {"F:\\BBS", "F:\\BBS"},        // a drive not given stays, and fails where it is used
      {"BBS\\C:\\X", "BBS\\C:\\X"},  // only a leading letter is a drive
      {"/srv/bbs", "/srv/bbs"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MapDriveLetter(c.path, drives), c.mapped) << c.path;
}

TEST(DriveLettersTest, SettingsLinesTwoToNineAreMappedAndTheFootersAreNot) {
#ifdef _WIN32
  GTEST_SKIP() << "drive letters are the system's own on Windows";
#endif
  FakeFileSystem fs;
  std::vector<std::string> lines = {"YES",          "C:\\BBS\\DATA", "c:node1",      "C:\\B\\T.BBS",
                                    "C:\\B\\M.BBS", "C:\\B\\U.BBS",  "C:\\B\\D.BBS", "C:\\B\\L.BBS",
                                    "C:\\B\\C.BBS", "C:\\FOOT",      "c:foot"};
  fs.AddFile("kst3x.cfg", DosLines(lines));
  Settings settings = LoadSettings(fs);
  settings.drives.Set('C', "/dos/c");
  ApplyDriveLetters(settings);
  // The directory settings also end in a backslash that their lines lack; the bulletin paths get
  // none.
  EXPECT_EQ(settings.dataDir, "/dos/c/BBS\\DATA\\");
  EXPECT_EQ(settings.dropFileDir, "/dos/c/node1\\");
  EXPECT_EQ(settings.callersBulletin, "/dos/c/B\\T.BBS");
  EXPECT_EQ(settings.callTimesBulletin, "/dos/c/B\\C.BBS");
  EXPECT_EQ(settings.footerLine1, "C:\\FOOT");
  EXPECT_EQ(settings.footerLine2, "c:foot");
}

}  // namespace
}  // namespace kst3x
