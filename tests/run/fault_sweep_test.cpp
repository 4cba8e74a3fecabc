// The fail-at-N sweep: a whole run with its n-th file-system or lock
// operation failing, for every n until the run no longer reaches the fault.
// Whatever fails, every statistics file and bulletin must hold its old bytes
// or the bytes a clean run writes, and the next clean run must succeed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "run/exit_status.h"
#include "run/run.h"
#include "support/board.h"
#include "text/fields.h"

namespace kst3x {
namespace {

// Once: only the n-th operation fails, with "permission denied", which is
// also what a directory that takes no new file answers. FromThenOn: the n-th
// and every later operation fail with an I/O error. DiskFull: the n-th
// operation fails with a full disk, a write keeping half of its bytes, and
// from then on every operation that writes fails alike; reading still works.
enum class Mode { Once, FromThenOn, DiskFull };
enum class Call { Normal, Reset, FirstCall };

const char* kModeNames[] = {"Once", "FromThenOn", "DiskFull"};
const char* kCallNames[] = {"NormalCall", "ResetRun", "FirstCall"};

void PrintTo(Mode mode, std::ostream* os) {
  *os << kModeNames[static_cast<int>(mode)];
}
void PrintTo(Call call, std::ostream* os) {
  *os << kCallNames[static_cast<int>(call)];
}

using Files = std::map<std::string, std::string>;

struct Board {
  Files files;
  std::set<std::string> directories;
};

const char* kLockout = "/board/DATA/KST3X.LST";
const char* kBulletinDir = "/board/BULL/";
const char* kTimes = "/board/DATA/ksttimes.txt";

// Ten copies of a seed line, as a missing statistics file is first filled.
std::string Seeded(const std::string& line) {
  return DosLines(std::vector<std::string>(10, line));
}

// What a statistics file holds after seeding and before its update is saved.
const Files kSeeds = {
    {"/board/DATA/kstcalls.txt",
     Seeded("New generation.  Calculating as new calls are made.         0  00-00-00")},
    {"/board/DATA/kstmsgs.txt",
     Seeded("New generation.  Calculating as new calls are made.         0  00-00-00")},
    {"/board/DATA/kstuls.txt",
     Seeded("New generation.  Calculating as new calls are made.          0        0")},
    {"/board/DATA/kstdls.txt",
     Seeded("New generation.  Calculating as new calls are made.          0        0")},
    {"/board/DATA/kstlst10.txt",
     Seeded("New generation.  Calculating as new calls are made.     00/00      None")},
    {kTimes, Seeded("")},
};

std::map<int, std::string> Caller(int n, const std::string& name) {
  std::map<int, std::string> lines = RemoteCaller(name);
  lines[16] = std::to_string(10 + 7 * n);
  lines[28] = std::to_string(3 * n + 1);
  lines[29] = std::to_string(50 - 2 * n);
  lines[45] = (n % 24 < 10 ? "0" : "") + std::to_string(n % 24) + ":15";
  lines[52] = std::to_string(n * n);
  return lines;
}

void Load(FakePlatform& fake, const Board& board) {
  fake.fs.files = board.files;
  fake.fs.directories = board.directories;
}

Board Save(const FakePlatform& fake) {
  return {fake.fs.files, fake.fs.directories};
}

std::vector<std::string> ArgsOf(Call call) {
  return call == Call::Reset ? std::vector<std::string>{"/RT"} : std::vector<std::string>{};
}

// The board the swept run starts from. A populated board has had eleven
// callers, so every ranking holds ten real lines, and has a lock-out list;
// a fresh board has only its settings and directories.
Board StartingBoard(Call call) {
  FakePlatform fake;
  AddBoard(fake.fs);
  if (call != Call::FirstCall) {
    fake.fs.AddFile("DATA\\KST3X.LST", DosLines({"SOMEONE ELSE", "ANOTHER ONE"}));
    for (int n = 1; n <= 11; ++n) {
      fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(Caller(n, "CALLER " + std::to_string(n))));
      std::string second = std::to_string(n % 10);
      fake.clock.reading = {"12-" + std::to_string(10 + n) + "-2024", "09:00:0" + second};
      EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitOk) << fake.console.err;
    }
    EXPECT_EQ(fake.fs.Content("DATA\\kstcalls.txt").find("New generation"), std::string::npos);
  }
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(Caller(20, "JOHN SMITH")));
  return Save(fake);
}

Files CleanRun(const Board& start, Call call) {
  FakePlatform fake;
  Load(fake, start);
  EXPECT_EQ(RunAnalyzer(ArgsOf(call), fake.platform), kExitOk) << fake.console.err;
  return fake.fs.files;
}

bool IsWriting(FsOp op) {
  return op != FsOp::Open;
}

// Counts every file-system and lock operation of one run and fails them from
// the n-th on as the mode says. It stands in for the run's locker, and arms
// the fake's fault for the very operation it is told about.
class Sweep : public Locker {
 public:
  struct Faulted {
    FsOp op;
    std::string key;  // "" for the lock
  };

  Sweep(FakePlatform& fake, Mode mode, int n) : fake_(fake), mode_(mode), n_(n) {
    fake.fs.beforeOperation = [this](FsOp op, const std::string& key) {
      if (!Fails(IsWriting(op))) return;
      fake_.fs.faults.push_back({op, fake_.fs.OperationCount(op) + 1, false, Error()});
      faulted.push_back({op, key});
    };
  }

  LockResult LockDirectory(const std::string& path, std::chrono::milliseconds limit) override {
    lockFailed = Fails(false);
    fake_.locker.next = lockFailed ? LockStatus::Unavailable : LockStatus::Locked;
    return fake_.locker.LockDirectory(path, limit);
  }

  FaultError Error() const {
    switch (mode_) {
      case Mode::Once:
        return FaultError::AccessDenied;
      case Mode::FromThenOn:
        return FaultError::IoError;
      case Mode::DiskFull:
        break;
    }
    return FaultError::DiskFull;
  }

  int Errno() const {
    switch (Error()) {
      case FaultError::AccessDenied:
        return EACCES;
      case FaultError::IoError:
        return EIO;
      default:
        return ENOSPC;
    }
  }

  int count = 0;  // operations seen
  bool lockFailed = false;
  std::vector<Faulted> faulted;

 private:
  bool Fails(bool writing) {
    ++count;
    if (count < n_) return false;
    if (count == n_) return true;
    if (mode_ == Mode::Once) return false;
    return mode_ == Mode::FromThenOn || writing;
  }

  FakePlatform& fake_;
  Mode mode_;
  int n_;
};

std::string WithoutSuffix(const std::string& key) {
  return key.ends_with(kTemporarySuffix) ? key.substr(0, key.size() - std::strlen(kTemporarySuffix))
                                         : key;
}

// Whether the run absorbs this failure by design: the lock (a warning), the
// lock-out list's open (the announcement), and a bulletin whose directory
// takes no new temporary while the bulletin exists (rewritten in place).
bool Absorbed(const Sweep::Faulted& f, const Sweep& sweep, const Board& start) {
  if (f.key.empty()) return true;
  if (f.op == FsOp::Open && f.key == kLockout) return true;
  std::string target = WithoutSuffix(f.key);
  return f.op == FsOp::Create && sweep.Errno() == EACCES && target.starts_with(kBulletinDir) &&
         start.files.count(target);
}

// The run's last error line names the injected failure and a faulted file.
void ExpectFailureNamed(const std::string& err, const Sweep& sweep, const FakeFileSystem& fs) {
  std::size_t start = err.rfind('\n', err.size() - 2);
  std::string line = err.substr(start == std::string::npos ? 0 : start + 1);
  std::string prefix = std::string("kst3x: ") + std::strerror(sweep.Errno());
  ASSERT_TRUE(line.starts_with(prefix)) << line;
  std::size_t colon = line.rfind(": ");
  std::string path = line.substr(colon + 2, line.size() - colon - 3);
  bool named = false;
  for (const Sweep::Faulted& f : sweep.faulted) {
    named = named || UpperAscii(WithoutSuffix(f.key)) == UpperAscii(fs.Key(path));
  }
  EXPECT_TRUE(named) << line;
}

// Every file is as before, as a clean run leaves it, or, on a fresh board,
// as seeding leaves it; nothing else is there.
void ExpectOldOrNew(const Files& now, const Board& start, const Files& clean, Call call) {
  std::set<std::string> keys;
  for (const auto& [key, content] : now) keys.insert(key);
  for (const auto& [key, content] : clean) keys.insert(key);
  for (const std::string& key : keys) {
    auto found = now.find(key);
    auto before = start.files.find(key);
    auto after = clean.find(key);
    bool ok = found == now.end() && before == start.files.end();
    if (found != now.end()) {
      ok = (before != start.files.end() && found->second == before->second) ||
           (after != clean.end() && found->second == after->second) ||
           (call == Call::FirstCall && kSeeds.count(key) && found->second == kSeeds.at(key));
    }
    EXPECT_TRUE(ok) << key << (found == now.end() ? " missing" : " torn: " + found->second);
  }
}

bool AnyTemporary(const Files& files) {
  for (const auto& [key, content] : files) {
    if (key.ends_with(kTemporarySuffix)) return true;
  }
  return false;
}

class FaultSweepTest : public testing::TestWithParam<std::tuple<Mode, Call>> {};

TEST_P(FaultSweepTest, EveryFileIsOldOrNewWhicheverOperationFails) {
  auto [mode, call] = GetParam();
  Board start = StartingBoard(call);
  Files clean = CleanRun(start, call);
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE(testing::Message() << "operation " << n);
    FakePlatform fake;
    Load(fake, start);
    Sweep sweep(fake, mode, n);
    Platform platform{fake.fs, fake.console, fake.console, fake.console, fake.clock, sweep};
    int status = RunAnalyzer(ArgsOf(call), platform);
    if (sweep.count < n) {
      EXPECT_EQ(status, kExitOk) << fake.console.err;
      EXPECT_EQ(fake.fs.files, clean);
      break;
    }
    bool absorbed = sweep.lockFailed || !sweep.faulted.empty();
    for (const Sweep::Faulted& f : sweep.faulted) absorbed = absorbed && Absorbed(f, sweep, start);
    EXPECT_EQ(status, absorbed ? kExitOk : kExitFailure) << fake.console.err;
    if (status == kExitFailure) ExpectFailureNamed(fake.console.err, sweep, fake.fs);
    if (sweep.lockFailed) {
      EXPECT_NE(fake.console.err.find("kst3x: warning: cannot lock data directory"),
                std::string::npos);
    }
    for (const Sweep::Faulted& f : sweep.faulted) {
      if (f.op == FsOp::Open && f.key == kLockout) {
        EXPECT_NE(fake.console.out.find("Lock out list KST3X.LST not found."), std::string::npos);
      }
    }
    ExpectOldOrNew(fake.fs.files, start, clean, call);

    fake.fs.beforeOperation = nullptr;
    fake.fs.faults.clear();
    fake.locker.next = LockStatus::Locked;
    fake.console.err.clear();
    EXPECT_EQ(RunAnalyzer(ArgsOf(call), fake.platform), kExitOk) << fake.console.err;
    EXPECT_FALSE(AnyTemporary(fake.fs.files));
    if (HasFailure()) break;  // one faulty operation is enough to look at
  }
  std::printf("swept %d operations\n", n - 1);
}

std::string ParamName(const testing::TestParamInfo<std::tuple<Mode, Call>>& info) {
  return std::string(kModeNames[static_cast<int>(std::get<0>(info.param))]) +
         kCallNames[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    AllRuns, FaultSweepTest,
    testing::Combine(testing::Values(Mode::Once, Mode::FromThenOn, Mode::DiskFull),
                     testing::Values(Call::Normal, Call::Reset, Call::FirstCall)),
    ParamName);

}  // namespace
}  // namespace kst3x
