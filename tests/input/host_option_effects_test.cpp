// What a report says the host option lines did to one reading of a drop file.
#include <gtest/gtest.h>

#include "input/drop_file.h"
#include "support/board.h"

namespace kst3x {
namespace {

// Reads a fake drop file of `count` lines, with `changes` keyed by line number, and returns what
// the report says of that reading. The time 13:45 is handed in here, so the cases that quote it
// check where the report says the time came from, not a time read out of the file.
std::vector<std::string> EffectsOf(const std::map<int, std::string>& changes, int count,
                                   const HostOptions& options) {
  FakeFileSystem fs;
  fs.AddFile("NODE1\\door.sys", HostFile(changes, count, "\n"));
  Settings settings;
  // The same options steer the reading and its report, so the effects listed are those of these
  // very options.
  settings.host = options;
  DropFileReading reading = ReadDropFile(fs, "NODE1\\door.sys", settings, LockoutList{});
  return HostOptionEffects(reading, options, "NODE1\\door.sys", "13:45");
}

TEST(HostOptionEffectsTest, EachOptionThatChangedTheReadingIsNamed) {
  struct Case {
    const char* what;
    std::map<int, std::string> changes;
    int count;
    std::vector<std::string> options;  // option lines
    std::vector<std::string> effects;
  } cases[] = {
      {"no options", {}, 52, {}, {}},
      {"options that change nothing here",
       {},
       52,
       {"LongValues = cut", "DropFileText = utf-8"},
       {}},
      {"COM0",
       {{1, "COM0:"}},
       52,
       {"LocalWhen = port"},
       {"local: line 1 names port COM0 (LocalWhen)"}},
      {"31 lines",
       {},
       31,
       {"DropFileLines = 31"},
       {"read as the original 31-line form (DropFileLines = 31): lines 48, 49 and 52 as 0",
        "the call's time \"13:45\" from the clock"}},
      {"line 44",
       {},
       52,
       {"CallTime = line44"},
       {"the call's time \"13:45\" from line 44 (CallTime = line44)"}},
      {"a long UTF-8 town",
       {{11, "Krak\xC3\xB3w, Ma\xC5\x82opolskie Voivodeship, PL"}},
       52,
       {"LongValues = cut", "DropFileText = utf-8"},
       {"door.sys line 11 is 35 characters, cut to 30 (LongValues = cut)",
        "1 line of UTF-8 turned into CP437 (DropFileText = utf-8)"}},
      {"a label",
       {},
       52,
       {"Speed 38400 = Telnet"},
       {"the Last Ten speed column shows \"  Telnet\" (Speed)"}},
  };
  // The whole list is compared, so a surplus effect or another order fails just like a missing
  // one. In the long town case the length counts characters, not bytes: 37 bytes of UTF-8 hold 35
  // characters, the number the report gives.
  for (const Case& c : cases) {
    EXPECT_EQ(EffectsOf(c.changes, c.count, HostOptionsFrom(c.options)), c.effects) << c.what;
  }
}

}  // namespace
}  // namespace kst3x
