// The drop file among names that differ only in case: the newest is read,
// the others named.
#include "input/drop_file_choice.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace kst3x {
namespace {

TEST(DropFileChoiceTest, TheNewestOfTheNamesIsReadAndTheOthersNamed) {
  // The asked name matters only for equal times. If it is itself not among the newest, as with
  // DoOr.SyS, byte order decides, where capitals come first: DOOR.SYS, Door.Sys, door.sys. The
  // others are listed in that order too, without their folder.
  struct Case {
    const char* what;
    std::map<std::string, std::int64_t> files;  // name in NODE1 -> modification time
    std::string asked;
    std::string read;
    std::vector<std::string> others;
  } cases[] = {
      {"one name", {{"DOOR.SYS", 5}}, "NODE1\\door.sys", "NODE1\\door.sys", {}},
      {"the other case newer",
       {{"DOOR.SYS", 100}, {"door.sys", 200}},
       "NODE1\\DOOR.SYS",
       "NODE1\\door.sys",
       {"DOOR.SYS"}},
      {"the name asked newer",
       {{"DOOR.SYS", 100}, {"door.sys", 200}},
       "NODE1\\door.sys",
       "NODE1\\door.sys",
       {"DOOR.SYS"}},
      {"equal times: the name asked",
       {{"DOOR.SYS", 100}, {"door.sys", 100}},
       "NODE1\\door.sys",
       "NODE1\\door.sys",
       {"DOOR.SYS"}},
      {"equal times: the first in byte order",
       {{"DOOR.SYS", 100}, {"door.sys", 100}, {"Door.Sys", 100}},
       "NODE1\\DoOr.SyS",
       "NODE1\\DOOR.SYS",
       {"Door.Sys", "door.sys"}},
      {"three, the middle newest",
       {{"DOOR.SYS", 100}, {"Door.Sys", 300}, {"door.sys", 200}},
       "NODE1\\door.sys",
       "NODE1\\Door.Sys",
       {"DOOR.SYS", "door.sys"}},
      {"other names aside",
       {{"DOOR.SYS", 100}, {"DOOR.SYX", 900}, {"door.sys.bak", 900}},
       "NODE1\\door.sys",
       "NODE1\\door.sys",
       {}},
  };
  for (const Case& c : cases) {
    FakeFileSystem fs;
    fs.AddDirectory("NODE1");
    for (const auto& [name, time] : c.files) {
      fs.AddFile("NODE1\\" + name, name);
      // The time is stored under the resolved key, so the two spellings keep separate times.
      fs.modified[fs.Key("NODE1\\" + name)] = time;
    }
    DropFileChoice choice = ChooseDropFile(fs, c.asked);
    EXPECT_EQ(choice.path, c.read) << c.what;
    EXPECT_EQ(choice.others, c.others) << c.what;
  }
}

TEST(DropFileChoiceTest, AMissingFolderOrFileLeavesThePathAsItIs) {
  FakeFileSystem fs;
  // No failure is raised here, whether the folder is missing or merely empty; the path comes back
  // unchanged, and opening it is left to whoever reads the file.
  EXPECT_EQ(ChooseDropFile(fs, "NODE1\\door.sys").path, "NODE1\\door.sys");
  fs.AddDirectory("NODE1");
  EXPECT_EQ(ChooseDropFile(fs, "NODE1\\door.sys").path, "NODE1\\door.sys");
  fs.AddFile("door.sys", "");
  fs.AddFile("DOOR.SYS", "");
  // Both names lie in the current folder, so the path has no folder part, and the chosen name must
  // come back without one.
  fs.modified[fs.Key("DOOR.SYS")] = 9;
  EXPECT_EQ(ChooseDropFile(fs, "door.sys").path, "DOOR.SYS");
}

TEST(DropFileChoiceTest, TheWarningNamesTheFileReadAndTheOthers) {
  // The message takes only the file name from the path read and joins the others with commas.
  EXPECT_EQ(DropFileChoiceWarning({"NODE1\\door.sys", {"DOOR.SYS", "Door.Sys"}}),
            "reading door.sys, the newest of the drop files whose names differ only in case;"
            " not read: DOOR.SYS, Door.Sys");
}

}  // namespace
}  // namespace kst3x
