// Whole runs with settings files that hold more than eleven lines: text that
// names no option changes nothing, an option line takes effect, and a wrong
// value stops the run before anything is locked, read or counted.
#include <gtest/gtest.h>

#include "run/exit_status.h"
#include "run/run.h"
#include "support/board.h"

namespace kst3x {
namespace {

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;
  std::vector<std::chrono::milliseconds> lockLimits;
};

// A normal call on the test board whose settings end with `extra`.
Outcome CallWithSettingsTail(const std::string& extra) {
  FakePlatform fake;
  AddBoard(fake.fs);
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

  std::string noise = "Remember to back up!\r\n\x01\x02\xff\xfe binary\r\n" +
                      std::string(3000, '=') +
                      "\r\nSpeed matters here\r\nLockWait is a nice option\r\n";
  struct Case {
    const char* what;
    std::string tail;
    std::chrono::seconds waited;
  } sameCall[] = {
      {"arbitrary text", noise, std::chrono::seconds(30)},
      {"an unknown option", "Colour = blue\r\nLockWaits = 5\r\n", std::chrono::seconds(30)},
      {"a repeated option", "LockWait = 5\r\n; LockWait = 1\r\nlockwait=0 ; now\r\n",
       std::chrono::seconds(0)},
  };
  for (const Case& c : sameCall) {
    Outcome o = CallWithSettingsTail(c.tail);
    EXPECT_EQ(o.status, kExitOk) << c.what;
    EXPECT_EQ(o.out, plain.out) << c.what;
    EXPECT_EQ(o.err, "") << c.what;
    o.files.erase("/board/kst3x.cfg");
    std::map<std::string, std::string> want = plain.files;
    want.erase("/board/kst3x.cfg");
    EXPECT_EQ(o.files, want) << c.what;
    EXPECT_EQ(o.lockLimits, std::vector<std::chrono::milliseconds>{c.waited}) << c.what;
  }
  EXPECT_EQ(plain.lockLimits, kWaitedDefault);
}

TEST(SettingsFileRunTest, AWrongValueStopsTheRunBeforeTheLock) {
  std::string settings = BoardSettings() + "LockWait = 5\r\n\r\nLockWait = soon\r\n";
  FakePlatform fake;
  AddBoard(fake.fs);
  fake.fs.AddFile("kst3x.cfg", settings);
  fake.fs.AddFile("DATA\\KST3X.LST", "SYSOP\r\n");
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));
  std::map<std::string, std::string> before = fake.fs.files;

  EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitFailure);

  EXPECT_EQ(fake.console.err,
            "kst3x: kst3x.cfg line 14: LockWait takes a whole number from 0 to 3600, not "
            "\"soon\"\n");
  EXPECT_TRUE(fake.console.out.starts_with("TARVINE! Caller Statistics Analyzer - v2.0\n"));
  EXPECT_EQ(fake.console.out.find(" \n \n"), std::string::npos) << "went on past the settings";
  EXPECT_EQ(fake.fs.files, before);
  EXPECT_EQ(fake.fs.log, std::vector<std::string>{"open /board/kst3x.cfg"});
  EXPECT_TRUE(fake.locker.locked.empty());
}

}  // namespace
}  // namespace kst3x
