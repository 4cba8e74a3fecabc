// A bulletin that cannot be written, seen through the whole run: what the
// console shows, what is saved, and what is left untouched.
#include <gtest/gtest.h>

#include "base/failure.h"
#include "run/exit_status.h"
#include "run/run.h"
#include "base/failure.h"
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

bool Touched(const FakeFileSystem& fs, const std::string& path) {
  for (const std::string& entry : fs.log) {
    if (entry.ends_with(" " + fs.Key(path))) return true;
  }
  return false;
}

TEST(BulletinRunTest, ABulletinInAMissingDirectoryStopsTheRunAfterItsGeneratingLine) {
  for (std::size_t failing = 0; failing < std::size(kSteps); ++failing) {
    const Step& step = kSteps[failing];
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
    EXPECT_EQ(events.back(), (ConsoleEvent{ConsoleEvent::ErrorLine,
                                           "kst3x: " + std::string(kPathNotFound) + ": " + path}));
    EXPECT_EQ(events[events.size() - 2], (ConsoleEvent{ConsoleEvent::Line, "Generating " + path}));

    // The call at 21:30 is counted in band 7 before any bulletin is written.
    EXPECT_EQ(fake.fs.Content("DATA\\ksttimes.txt"),
              DosLines({" 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 1 ", " 0 ", ""}));
    for (std::size_t i = 1; i < std::size(kSteps); ++i) {
      const std::string ranking = std::string("DATA\\") + kSteps[i].ranking;
      const std::string bulletin = std::string("BULL\\") + kSteps[i].bulletin;
      if (i < failing) {
        EXPECT_TRUE(fake.fs.Content(ranking).starts_with("JOHN SMITH")) << ranking;
        EXPECT_EQ(fake.fs.Content(bulletin).size(), 1978u) << bulletin;
      } else if (i == failing) {
        EXPECT_TRUE(fake.fs.Content(ranking).starts_with("JOHN SMITH")) << "saved " << ranking;
        EXPECT_FALSE(Touched(fake.fs, bulletin)) << bulletin;
      } else {
        EXPECT_FALSE(Touched(fake.fs, ranking)) << ranking;
        EXPECT_FALSE(Touched(fake.fs, bulletin)) << bulletin;
      }
    }
  }
}

}  // namespace
}  // namespace kst3x
