// Whole runs with settings files that hold more than eleven lines: text that
// names no option changes nothing, an option line takes effect, and a wrong
// value stops the run before anything is locked, read or counted.
#include <gtest/gtest.h>

#include <functional>

#include "run/exit_status.h"
#include "run/analyzer.h"
#include "support/board.h"
#include "display/html.h"

namespace kst3x {
namespace {

// What one run leaves behind, copied out so that two runs can be compared after their fake
// platforms are gone. `lockLimits` holds the waiting limits the run gave to the locker, one entry
// for each lock asked for.
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;
  std::vector<std::chrono::milliseconds> lockLimits;
};

// A normal call on the test board whose settings end with `extra`; `setup`
// changes the board before the call.
Outcome CallWithSettingsTail(const std::string& extra,
                             const std::function<void(FakeFileSystem&)>& setup = {}) {
  FakePlatform fake;
  AddBoard(fake.fs);
  // The default is an empty function, and calling one throws.
  if (setup) setup(fake.fs);
  fake.fs.AddFile("kst3x.cfg", BoardSettings() + extra);
  fake.fs.AddFile("DATA\\KST3X.LST", "SYSOP\r\n");
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
  Outcome o;
  o.status = RunAnalyzer({}, fake.platform);
  o.out = fake.console.out;
  o.err = fake.console.err;
  o.files = fake.fs.files;
  o.lockLimits = fake.locker.limits;
  return o;
}

TEST(SettingsFileRunTest, WhatTheLinesAfterTheEleventhDoToACall) {
  const Outcome plain = CallWithSettingsTail("");
  ASSERT_EQ(plain.status, kExitOk) << plain.err;
  ASSERT_EQ(plain.files.size(), 15u);  // settings, drop file, lock-out list, 6 stats, 6 bulletins
  const std::vector<std::chrono::milliseconds> kWaitedDefault{std::chrono::seconds(30)};

  // Text that comes close to the option syntax without being it: control and high bytes, a very
  // long line of nothing but equals signs, and lines that begin with an option's name but have no
  // "=". None of it may bring a warning.
  std::string noise = "Remember to back up!\r\n\x01\x02\xff\xfe binary\r\n" +
                      std::string(3000, '=') +
                      "\r\nSpeed matters here\r\nLockWait is a nice option\r\n";
  struct Case {
    const char* what;
    std::string tail;
    std::chrono::seconds waited;
    std::string err;  // the warnings, the run going on
  } sameCall[] = {
      {"arbitrary text", noise, std::chrono::seconds(30), ""},
      {"an unknown option", "Colour = blue\r\nLockWaits = 5\r\n", std::chrono::seconds(30),
       "kst3x: warning: kst3x.cfg line 12: \"Colour\" is no option, so this line is ignored\n"
       "kst3x: warning: kst3x.cfg line 13: \"LockWaits\" is no option, so this line is ignored; "
       "did you mean LockWait?\n"},
      {"a repeated option", "LockWait = 5\r\n; LockWait = 1\r\nlockwait=0 ; now\r\n",
       std::chrono::seconds(0),
       "kst3x: warning: kst3x.cfg line 14: LockWait is also set on line 12; this later line "
       "wins\n"},
  };
  for (const Case& c : sameCall) {
    Outcome o = CallWithSettingsTail(c.tail);
    EXPECT_EQ(o.status, kExitOk) << c.what;
    EXPECT_EQ(o.out, plain.out) << c.what;
    EXPECT_EQ(o.err, c.err) << c.what;
    // The settings differ by the tail under test, so they are taken out on both sides before the
    // files are compared.
    o.files.erase("/board/kst3x.cfg");
    std::map<std::string, std::string> want = plain.files;
    want.erase("/board/kst3x.cfg");
    EXPECT_EQ(o.files, want) << c.what;
    // A list of one also shows that the lock was asked for once in the run.
    EXPECT_EQ(o.lockLimits, std::vector<std::chrono::milliseconds>{c.waited}) << c.what;
  }
  EXPECT_EQ(plain.lockLimits, kWaitedDefault);
}

TEST(SettingsFileRunTest, AWrongValueOrATakenTwinNameStopsTheRunBeforeTheLock) {
  struct Case {
    std::string tail;
    std::string err;
  } cases[] = {
      {"LockWait = 5\r\n\r\nLockWait = soon\r\n",
       "kst3x: kst3x.cfg line 14: LockWait takes a whole number from 0 to 3600, not "
       "\"soon\"\n"},
      {"Formats = asc\r\nFormatExtension asc = bbs\r\n",
       "kst3x: Twin would overwrite BULL\\TOP10.BBS: BULL\\TOP10.BBS\n"},
  };
  for (const Case& c : cases) {
    std::string settings = BoardSettings() + c.tail;
    // The board is set up by hand because the checks need the files from before the run, the log
    // of file operations and the list of locks, which an Outcome does not hold.
    FakePlatform fake;
    AddBoard(fake.fs);
    fake.fs.AddFile("kst3x.cfg", settings);
    fake.fs.AddFile("DATA\\KST3X.LST", "SYSOP\r\n");
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
    std::map<std::string, std::string> before = fake.fs.files;

    EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitFailure) << c.tail;

    EXPECT_EQ(fake.console.err, c.err);
    EXPECT_TRUE(fake.console.out.starts_with("TARVINE! Caller Statistics Analyzer - v2.0\n"));
    // The banner is followed by two blank lines once a run gets past its settings, so their
    // absence marks where it stopped.
    EXPECT_EQ(fake.console.out.find(" \n \n"), std::string::npos) << "went on past the settings";
    EXPECT_EQ(fake.fs.files, before);
    // The settings are the one file touched; the drop file was not even opened.
    EXPECT_EQ(fake.fs.log, std::vector<std::string>{"open /board/kst3x.cfg"});
    EXPECT_TRUE(fake.locker.locked.empty());
  }
}

TEST(SettingsFileRunTest, TwinsAreWrittenBesideTheBulletinsWhichStayAsWithout) {
  const Outcome plain = CallWithSettingsTail("");
  Outcome twinned = CallWithSettingsTail("Formats = ans, utf8ans, asc\r\nIce = yes\r\n");
  ASSERT_EQ(twinned.status, kExitOk) << twinned.err;
  EXPECT_EQ(twinned.out, plain.out);
  std::map<std::string, std::string> twins;
  // Sorts the files of the second run in two: those the plain run also wrote must be equal byte
  // for byte, and the rest are taken to be twins.
  for (const auto& [path, content] : twinned.files) {
    if (path == "/board/kst3x.cfg") continue;
    auto same = plain.files.find(path);
    if (same != plain.files.end()) {
      EXPECT_EQ(content, same->second) << path;
    } else {
      twins[path] = content;
    }
  }
  // Six bulletins in three formats. The exact count would also catch a stray file that the loop
  // below does not name.
  ASSERT_EQ(twins.size(), 18u);
  for (const char* bulletin : {"TOP10", "MSGS", "ULS", "DLS", "LAST10", "TIMES"}) {
    std::string stem = std::string("/board/BULL/") + bulletin;
    ASSERT_TRUE(twins.count(stem + ".ANS")) << stem;
    ASSERT_TRUE(twins.count(stem + ".UTF8ANS")) << stem;
    ASSERT_TRUE(twins.count(stem + ".ASC")) << stem;
    const std::string& ans = twins.at(stem + ".ANS");
    // The SAUCE record is the last 128 bytes of the file. Its flags byte is at offset 105, and the
    // lowest bit there stands for iCE colours, which "Ice = yes" asks for.
    EXPECT_EQ(ans[ans.size() - 128 + 105] & 1, 1) << stem << ": the iCE flag of the SAUCE record";
    EXPECT_EQ(twins.at(stem + ".ASC").find('@'), std::string::npos) << stem;
  }
}

TEST(SettingsFileRunTest, WebPagesGoBesideTheBulletinsWithAnIndexLinkingThem) {
  const Outcome plain = CallWithSettingsTail("");
  Outcome paged = CallWithSettingsTail("Formats = html\r\n");
  ASSERT_EQ(paged.status, kExitOk) << paged.err;
  EXPECT_EQ(paged.out, plain.out);
  // Six pages and one index. This comes before the lookups by name below, which would add an empty
  // entry for a missing file and spoil the count.
  EXPECT_EQ(paged.files.size(), plain.files.size() + 7);
  std::string index = paged.files["/board/BULL/index.html"];
  // A page is the viewer's screens under the link bar, each screen reached by the keyboard.
  auto screens = [](std::string html) {
    // Cuts off the head and the link bar, which differ between a page on the board and one
    // rendered alone. A page without "<pre" would make substr throw.
    html = html.substr(html.find("<pre"));
    for (std::size_t at; (at = html.find(" tabindex=\"0\"")) != std::string::npos;) {
      // 13 is the length of the attribute with the space before it.
      html.erase(at, 13);
    }
    return html;
  };
  for (const char* bulletin : {"TOP10", "MSGS", "ULS", "DLS", "LAST10", "TIMES"}) {
    std::string stem = std::string("/board/BULL/") + bulletin;
    EXPECT_EQ(paged.files[stem + ".BBS"], plain.files.at(stem + ".BBS")) << stem;
    // The expected page is rendered from the bulletin this same run wrote, so the two can differ
    // only in how the page was made.
    EXPECT_EQ(screens(paged.files[stem + ".HTML"]),
              screens(RenderHtmlPage({{std::string(bulletin) + ".BBS", paged.files[stem + ".BBS"]}},
                                     false)))
        << stem;
    EXPECT_NE(paged.files[stem + ".HTML"].find("<li><a href=\"index.html\">Front page</a></li>"),
              std::string::npos);
    EXPECT_NE(index.find("<a href=\"" + std::string(bulletin) + ".HTML\">"), std::string::npos)
        << index;
  }
  EXPECT_NE(paged.files["/board/BULL/TOP10.HTML"].find("<title>Top 10 Callers as of "),
            std::string::npos);

  // A device gets no page, and the index no link to one; a call-time
  // bulletin that is a device gets no index beside it.
  auto device = [](const char* path) {
    return [path](FakeFileSystem& fs) {
      fs.AddFile(path, "");
      fs.devices.insert(fs.Key(path));
    };
  };
  // With a ranking bulletin as a device, the index still names it, as plain text, and goes on
  // linking the others.
  Outcome ranking = CallWithSettingsTail("Formats = html\r\n", device("BULL\\TOP10.BBS"));
  ASSERT_EQ(ranking.status, kExitOk) << ranking.err;
  EXPECT_FALSE(ranking.files.count("/board/BULL/TOP10.HTML"));
  EXPECT_NE(ranking.files["/board/BULL/index.html"].find("<li>Top 10 Callers</li>"),
            std::string::npos);
  EXPECT_NE(ranking.files["/board/BULL/index.html"].find("<a href=\"MSGS.HTML\">"),
            std::string::npos);
  // The index goes beside the call-time bulletin, so with that one a device there is no index at
  // all, while the pages of the other bulletins are still written.
  Outcome chart = CallWithSettingsTail("Formats = html\r\n", device("BULL\\TIMES.BBS"));
  ASSERT_EQ(chart.status, kExitOk) << chart.err;
  EXPECT_FALSE(chart.files.count("/board/BULL/TIMES.HTML"));
  EXPECT_FALSE(chart.files.count("/board/BULL/index.html"));
  EXPECT_TRUE(chart.files.count("/board/BULL/TOP10.HTML"));
}

}  // namespace
}  // namespace kst3x
