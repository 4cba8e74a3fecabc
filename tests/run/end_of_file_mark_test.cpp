// A Ctrl-Z ends every text file the run reads, wherever it stands: what
// follows it is never read, even when it would complete the file.
#include <gtest/gtest.h>

#include "run/exit_status.h"
#include "run/analyzer.h"
#include "support/board.h"

namespace kst3x {
namespace {

constexpr const char* kDropPath = "NODE1\\door.sys";

// `dos` with a Ctrl-Z put in after its first `lines` lines.
std::string MarkedAfter(const std::string& dos, int lines) {
  std::size_t at = 0;
  for (int i = 0; i < lines; ++i) at = dos.find("\r\n", at) + 2;
  return dos.substr(0, at) + "\x1A" + dos.substr(at);
}

TEST(EndOfFileMarkTest, NothingAfterCtrlZIsRead) {
  struct Case {
    const char* what;
    std::string settings;
    std::string lockout;  // empty: no list
    std::string drop;
    int exit;
    std::string err;
    bool ranked;
  } cases[] = {
      {"settings cut at line 10", MarkedAfter(BoardSettings(), 10), "", DropFile(RemoteCaller()),
       kExitFailure, "kst3x: Input past end of file: kst3x.cfg\n", false},
      {"the caller's entry after the mark", BoardSettings(), "SYSOP\r\n\x1AJOHN SMITH\r\n",
       DropFile(RemoteCaller()), kExitOk, "", true},
      {"the caller's entry before it", BoardSettings(), "JOHN SMITH\r\n\x1ASYSOP\r\n",
       DropFile(RemoteCaller()), kExitOk, "", false},
      {"drop file cut at line 40", BoardSettings(), "", MarkedAfter(DropFile(RemoteCaller()), 40),
       kExitFailure, "kst3x: Input past end of file: NODE1\\door.sys\n", false},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AddBoard(fake.fs);
    fake.fs.AddFile("kst3x.cfg", c.settings);
    if (!c.lockout.empty()) fake.fs.AddFile("DATA\\KST3X.LST", c.lockout);
    fake.fs.AddFile(kDropPath, c.drop);
    EXPECT_EQ(RunAnalyzer({}, fake.platform), c.exit) << c.what;
    EXPECT_EQ(fake.console.err, c.err) << c.what;
    EXPECT_EQ(fake.fs.Exists("DATA\\kstcalls.txt"), c.ranked) << c.what;
  }
}

}  // namespace
}  // namespace kst3x
