// The drop-file reader under each host option, on files shaped after the
// hosts that need them.
#include <gtest/gtest.h>

#include "base/failure.h"
#include "input/drop_file.h"
#include "support/board.h"
#include "text/fields.h"

namespace kst3x {
namespace {

// 25 letters in 32 bytes of UTF-8, and the same name in CP437.
const std::string kUtf8Name =
    "Zo\xC3\xAB \xC5\x81\xC3\xB3\xC5\x9B\xC4\x87 Ma\xC5\x82gorzata K\xC3\xBChne";
// CP437 has the accented e, o and u of this name but not its Polish letters, which become plain L,
// s, c and l. The result is 25 bytes, exactly the width of the name field.
const std::string kCp437Name = "Zo\x89 L\xA2sc Malgorzata K\x81hne";

// These files end their lines with LF alone.
std::string LfFile(const std::map<int, std::string>& changes, int count = 52) {
  return HostFile(changes, count, "\n");
}

// Everything but the flag and the host options keeps its default, so a row's result comes from its
// option lines.
DropFileReading Read(const std::string& file, const HostOptions& options,
                     const std::string& flag = "YES") {
  FakeFileSystem fs;
  fs.AddFile("NODE1\\door.sys", file);
  Settings settings;
  settings.localCallsFlag = flag;
  settings.host = options;
  return ReadDropFile(fs, "NODE1\\door.sys", settings, LockoutList{});
}

TEST(HostDropFileTest, EachOptionReadsWhatItsHostsWrite) {
  const std::string john = "JOHN SMITH" + std::string(15, kMiddleDot);
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> options;  // option lines
    CallFate fate;
    std::string name;
    std::string callTime;  // "" when it is left for the clock
    std::string baud;
    std::string messages;
  } cases[] = {
      {"no options",
       LfFile({{44, "21:30"}, {45, "00:01"}}),
       {},
       CallFate::Ranked,
       john,
       "00:01",
       "   38400",
       "    12"},
      {"line 44",
       LfFile({{44, "21:30"}, {45, "00:01"}}),
       {"CallTime = line44"},
       CallFate::Ranked,
       john,
       "21:30",
       "   38400",
       "    12"},
      {"clock",
       LfFile({{45, "09:30"}}),
       {"CallTime = clock"},
       CallFate::Ranked,
       john,
       "",
       "   38400",
       "    12"},
      {"31 lines",
       LfFile({}, 31),
       {"DropFileLines = 31"},
       CallFate::Ranked,
       john,
       "",
       "   38400",
       "     0"},
      {"UTF-8 name",
       LfFile({{10, kUtf8Name}}),
       {"DropFileText = utf-8"},
       CallFate::Ranked,
       kCp437Name,
       "21:30",
       "   38400",
       "    12"},
      {"UTF-8 name, CP437 text",
       LfFile({{10, kUtf8Name}}),
       {},
       CallFate::Refused,
       "",
       "",
       "   38400",
       ""},
      {"long name, cut",
       LfFile({{10, "MARIA DEL CARMEN RODRIGUEZ"}}),
       {"LongValues = cut"},
       CallFate::Ranked,
       "MARIA DEL CARMEN RODRIGUE",
       "21:30",
       "   38400",
       "    12"},
      {"COM0 by the port",
       LfFile({{1, "COM0:"}}),
       {"LocalWhen = port"},
       CallFate::ChartOnly,
       john,
       "21:30",
       "   Local",
       "    12"},
      {"a label",
       LfFile({}),
       {"Speed 38400 = Telnet"},
       CallFate::Ranked,
       john,
       "21:30",
       "  Telnet",
       "    12"},
  };
  for (const Case& c : cases) {
    DropFileReading r = Read(c.file, HostOptionsFrom(c.options));
    EXPECT_EQ(r.fate, c.fate) << c.what;
    // The speed is compared before the skip below because a refused reading has it filled in
    // already; its other fields aren't checked.
    EXPECT_EQ(r.caller.baud, c.baud) << c.what;
    if (c.fate == CallFate::Refused) continue;
    EXPECT_EQ(r.caller.name, c.name) << c.what;
    // An empty time in the table means the reading must ask for the clock, so the field itself
    // isn't compared.
    EXPECT_EQ(r.callTimeFromClock, c.callTime.empty()) << c.what;
    if (!c.callTime.empty()) {
      EXPECT_EQ(r.caller.callTime, c.callTime) << c.what;
    }
    EXPECT_EQ(r.caller.totalMessages, c.messages) << c.what;
  }
}

TEST(HostDropFileTest, APortTakenAsLocalStopsAfterLineTwoWithNo) {
  DropFileReading r = Read("COM0:\n38400\n", HostOptionsFrom({"LocalWhen = either"}), "NO");
  EXPECT_EQ(r.fate, CallFate::NotCounted);
  EXPECT_EQ(r.local, LocalBy::Port);
  // Without the option the same two lines are a remote caller's, and too few.
  EXPECT_THROW(Read("COM0:\n38400\n", HostOptions{}, "NO"), Failure);
}

}  // namespace
}  // namespace kst3x
