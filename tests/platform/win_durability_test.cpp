// Durability as the Windows calls of whole runs show it: the flushes and the
// moves into place counted through WinHost's durable calls, each statistics
// file flushed once for each time it is put in place, before the move, each
// move written through, and a flush that fails stopping the run with the old
// file kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/win_error.h"
#include "platform/win_platform.h"
#include "platform/win_text.h"
#include "platform/win_windows.h"
#include "run/analyzer.h"
#include "run/exit_status.h"
#include "support/board.h"
#include "support/fake_platform.h"
#include "support/scratch_dir.h"

namespace kst3x {
namespace {

using Files = std::map<std::string, std::string>;

// One durable call: a flush of the file `name`, or a move of `name` (a
// temporary) onto `target` with `flags`.
struct DurableCall {
  bool flush = false;
  std::string name;
  std::string target;
  DWORD flags = 0;
};

// What the stand-ins record, and the flush they fail (0: none).
struct Record {
  std::vector<DurableCall> calls;
  int flushes = 0;
  int failFlush = 0;
};
Record* record = nullptr;

// `text` in lower case (the board's names are ASCII).
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The last name of `path`, in lower case.
std::string LastName(const std::wstring& path) {
  return Lower(WideToCp437Shown(path.substr(path.find_last_of(L"\\/") + 1)));
}

// The folder and name of the file a temporary's name belongs to.
std::string TargetOf(const std::string& temporary) {
  std::string name = temporary.substr(0, temporary.find(".kst3x-new"));
  // A temporary of this run's own: the name, a dot, its process and serial.
  std::size_t dash = name.rfind('-');
  std::size_t dot = name.rfind('.', dash);
  if (dash != std::string::npos && dot != std::string::npos &&
      name.find_first_not_of("0123456789-", dot + 1) == std::string::npos) {
    name.erase(dot);
  }
  return name;
}

int __stdcall CountingFlush(void* file) {
  wchar_t path[32768];
  DWORD length = ::GetFinalPathNameByHandleW(file, path, 32768, FILE_NAME_NORMALIZED);
  record->calls.push_back({true, LastName(std::wstring(path, length < 32768 ? length : 0)), "", 0});
  if (++record->flushes == record->failFlush) {
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return ::FlushFileBuffers(file);
}

// The move's target as "folder\\name", lower case.
int __stdcall CountingMove(const wchar_t* from, const wchar_t* to, unsigned long flags) {
  std::wstring dest = to;
  std::wstring folder = dest.substr(0, dest.find_last_of(L"\\/"));
  record->calls.push_back({false, LastName(from), LastName(folder) + "\\" + LastName(dest), flags});
  return ::MoveFileExW(from, to, flags);
}

class WinDurabilityTest : public testing::Test {
 protected:
  WinDurabilityTest() : scratch_("durable"), before_(std::filesystem::current_path()) {}
  ~WinDurabilityTest() override { std::filesystem::current_path(before_); }

  // A board made on the fake: populated by eleven callers, or fresh; then
  // the call of JOHN SMITH.
  Files Board(bool populated) {
    FakePlatform fake;
    AddBoard(fake.fs);
    std::vector<std::string> settings = BoardSettingsLines();
    settings.push_back("Formats = ans, html, json");
    fake.fs.AddFile("kst3x.cfg", DosLines(settings));
    fake.fs.AddFile("DATA\\KST3X.LST", "");
    for (int n = 1; populated && n <= 11; ++n) {
      std::map<int, std::string> caller = RemoteCaller("CALLER " + std::to_string(n));
      caller[16] = std::to_string(10 + 7 * n);
      fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(caller));
      EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitOk) << fake.console.err;
    }
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller("JOHN SMITH")));
    Files files;
    for (const auto& [key, content] : fake.fs.files) {
      if (key.starts_with("/board/")) files[key.substr(7)] = content;
    }
    return files;
  }

  // Lays `files` out in the scratch folder and runs the analyzer there on the
  // Windows file system, its durable calls counted into `counted`, flush
  // `failFlush` failing. Returns the status; `err` gets what it printed.
  int Run(const Files& files, Record& counted, std::string& err, int failFlush = 0) {
    std::filesystem::current_path(before_);
    std::filesystem::remove_all(scratch_.path());
    for (const char* dir : {"DATA", "NODE1", "BULL"}) scratch_.Dir(dir);
    for (const auto& [name, content] : files) scratch_.File(name, content);
    std::filesystem::current_path(scratch_.path());
    counted = Record{};
    counted.failFlush = failFlush;
    record = &counted;
    FakePlatform fake;
    WinFileSystem fs;
    fs.host().calls = {CountingFlush, CountingMove};
    Platform platform{fs, fake.console, fake.console, fake.console, fake.clock, fake.locker};
    int status = RunAnalyzer({}, platform);
    record = nullptr;
    err = fake.console.err;
    return status;
  }

  // Every file of the board now, keyed as Board keys them.
  static Files Saved() {
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
      if (!entry.is_regular_file()) continue;
      std::string name = std::filesystem::relative(entry.path(), ".").generic_string();
      std::ifstream in(entry.path(), std::ios::binary);
      files[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
  }

  ScratchDir scratch_;
  std::filesystem::path before_;
};

// A normal call and a first call, which seeds each statistics file by an
// exclusive move before it is updated: every statistics file is flushed once
// for each move of it into the data folder, after its last write and before
// that move; every such move is written through; no bulletin is flushed.
TEST_F(WinDurabilityTest, EachStatisticsFileFlushedOnceBeforeEachMoveWrittenThrough) {
  for (bool populated : {true, false}) {
    SCOPED_TRACE(populated ? "a normal call" : "a first call");
    Files start = Board(populated);
    Record counted;
    std::string err;
    ASSERT_EQ(Run(start, counted, err), kExitOk) << err;
    std::map<std::string, int> flushed, moved;  // by the file's own name
    std::map<std::string, int> pending;         // flushed, not yet moved
    for (const DurableCall& call : counted.calls) {
      std::string target = TargetOf(call.name);
      if (call.flush) {
        ++flushed[target];
        ++pending[target];
        continue;
      }
      if (!call.target.starts_with("data\\")) continue;
      std::string name = call.target.substr(5);
      EXPECT_EQ(target, name) << call.name;
      ++moved[name];
      EXPECT_TRUE(call.flags & MOVEFILE_WRITE_THROUGH) << name << " moved without write-through";
      EXPECT_EQ(pending[name], 1) << name << " moved with " << pending[name]
                                  << " flushes before it";
      pending[name] = 0;
    }
    EXPECT_EQ(flushed, moved);
    for (const char* name : {"kstcalls.txt", "kstmsgs.txt", "kstuls.txt", "kstdls.txt",
                             "kstlst10.txt", "ksttimes.txt"}) {
      EXPECT_EQ(moved[name], populated ? 1 : 2) << name;
    }
  }
}

// Each flush of a normal call failing in turn: the run stops with the
// failure's reason naming the file, which keeps its old bytes, and leaves no
// temporary.
TEST_F(WinDurabilityTest, FailingFlushStopsTheRunAndKeepsTheOldFile) {
  Files start = Board(true);
  Record counted;
  std::string err;
  ASSERT_EQ(Run(start, counted, err), kExitOk) << err;
  const int flushes = counted.flushes;
  ASSERT_GE(flushes, 6);
  for (int n = 1; n <= flushes; ++n) {
    SCOPED_TRACE(testing::Message() << "flush " << n);
    ASSERT_EQ(Run(start, counted, err, n), kExitFailure) << err;
    std::string target = TargetOf(counted.calls.back().name);
    EXPECT_NE(err.find(WindowsReason(ERROR_DISK_FULL)), std::string::npos) << err;
    EXPECT_NE(Lower(err).find(target), std::string::npos) << err;
    Files after = Saved();
    for (const auto& [name, content] : after) {
      EXPECT_EQ(name.find(".kst3x-new"), std::string::npos) << name << " left behind";
    }
    for (const auto& [name, content] : start) {
      if (Lower(name) == "data/" + target) {
        EXPECT_EQ(after[name], content) << name;
      }
    }
  }
}

}  // namespace
}  // namespace kst3x
