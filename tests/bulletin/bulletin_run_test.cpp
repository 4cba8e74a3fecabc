// A bulletin that cannot be written, seen through the whole run: what the
// console shows, what is saved, and what is left untouched.
#include <gtest/gtest.h>

#include "base/failure.h"
#include "run/exit_status.h"
#include "run/run.h"
#include "run/analyzer.h"
#include "support/board.h"

namespace kst3x {
namespace {

// In the order the run writes them: the call-time bulletin, then each
// ranking kind's file and bulletin.
struct Step {
  int settingsLine;  // of the bulletin path, 1 to 11
  const char* bulletin;
  const char* ranking;  // nullptr for the call-time bulletin
};
const Step kSteps[] = {{9, "TIMES.BBS", nullptr},      {4, "TOP10.BBS", "kstcalls.txt"},
                       {5, "MSGS.BBS", "kstmsgs.txt"}, {6, "ULS.BBS", "kstuls.txt"},
                       {7, "DLS.BBS", "kstdls.txt"},   {8, "LAST10.BBS", "kstlst10.txt"}};

std::string SettingsWithBulletin(int line, const std::string& path) {
  std::vector<std::string> lines = BoardSettingsLines();
  lines[static_cast<std::size_t>(line - 1)] = path;
  return DosLines(lines);
}

bool Written(const FakeFileSystem& fs) {
  for (const std::string& entry : fs.log) {
    if (entry.starts_with("replace ") || entry.starts_with("create ")) return true;
  }
  return false;
}

// Whichever bulletin's folder is missing, the run foresees it and stops
// before its first write, with the message the write would give: the call is
// counted nowhere, so the rerun after the fix counts it once.
TEST(BulletinRunTest, ABulletinInAMissingDirectoryStopsTheRunBeforeAnyWrite) {
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.bulletin);
    FakePlatform fake;
    AddBoard(fake.fs);
    const std::string path = std::string("GONE\\") + step.bulletin;
    fake.fs.AddFile("kst3x.cfg", SettingsWithBulletin(step.settingsLine, path));
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller()));

    EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitFailure);

    EXPECT_EQ(fake.console.err, std::string("kst3x: ") + kPathNotFound + ": " + path + "\n");
    const std::vector<ConsoleEvent>& events = fake.console.events;
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], (ConsoleEvent{ConsoleEvent::Line, " "}));
    EXPECT_FALSE(Written(fake.fs));
  }
}

}  // namespace
}  // namespace kst3x
