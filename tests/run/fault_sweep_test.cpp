// The fail-at-N sweeps: a whole run with its n-th host primitive or lock
// operation failing, for every n until the run no longer reaches the fault;
// once with faults of one kind at a time, once with one counter over every
// primitive, over the fake's map and over this machine's own file system in a
// scratch folder. Both go through the one fault wrapper under the one shipped
// replacement and seeding policy.
// Whatever fails, every statistics file and bulletin must hold its old bytes
// or the bytes a clean run writes, and the next clean run must succeed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "run/exit_status.h"
#include "run/analyzer.h"
#include "run/command_line.h"
#include "run/run.h"
#include "run/run_state.h"
#include "support/board.h"
#include "support/faulty_host.h"
#include "support/scratch_dir.h"
#include "stats/day_history.h"
#include "support/seeds.h"
#include "support/system_platform.h"
#include "text/fields.h"

namespace kst3x {
namespace {

// The run without its forecast, which only reads: a fault the forecast meets
// stops the run before any write or passes, so the sweep looks at the writes.
int RunWritePath(const std::vector<std::string>& args, const Platform& platform) {
  RunState state;
  return RunWith(ParseCommandLine(args), platform, state, RunCheck::None);
}

// Once: only the n-th operation fails, with "permission denied", which is
// also what a directory that takes no new file answers. FromThenOn: the n-th
// and every later operation fail with an I/O error. DiskFull: the n-th
// operation fails with a full disk, a write keeping half of its bytes, and
// from then on every operation that writes fails alike; reading still works.
enum class Mode { Once, FromThenOn, DiskFull };
// MovedFromDos: a normal call on a populated board whose statistics files
// have upper-case names, as a board moved from DOS has them. EveryFormat: a
// normal call on a populated board with every file of a call on (every twin,
// the pages, the JSON file, the year's period file, period bulletins of each
// kind and kstdrop.txt: EveryFileOptionLines), over a hundred files a call.
enum class Call { Normal, Reset, FirstCall, MovedFromDos, EveryFormat };

const char* kModeNames[] = {"Once", "FromThenOn", "DiskFull"};
const char* kCallNames[] = {"NormalCall", "ResetRun", "FirstCall", "MovedFromDos", "EveryFormat"};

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
const char* kLog = "/board/DATA/kstlog.txt";

// Ten copies of a seed line, as a missing statistics file is first filled.
std::string Seeded(const std::string& line) {
  return DosLines(std::vector<std::string>(10, line));
}

// What a statistics file holds after seeding and before its update is saved.
const Files kSeeds = {
    {"/board/DATA/kstcalls.txt", Seeded(kCallsSeed)},
    {"/board/DATA/kstmsgs.txt", Seeded(kCallsSeed)},
    {"/board/DATA/kstuls.txt", Seeded(kTransfersSeed)},
    {"/board/DATA/kstdls.txt", Seeded(kTransfersSeed)},
    {"/board/DATA/kstlst10.txt", Seeded(kLastTenSeed)},
    {kTimes, Seeded("")},
    {"/board/DATA/kstdays.txt", DaysSeedText()},
    // Made empty, the latest totals as the lock file is, the log by its first append.
    {"/board/DATA/ksttots.txt", ""},
    {kLog, ""},
};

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
// a fresh board has only its settings and directories. Both keep the history
// by day, ten dates of it, so kstdays.txt, kst30day.txt and the Calls per Day
// bulletin are swept too, the swept call the first of a new date: it moves
// days into kstdays.txt and drops the oldest date; and the caller log of
// five days with a week's and a month's top tens, so the log, the latest
// totals, the period files and a period bulletin are swept, the swept call
// dropping the log's oldest days. Without `remembersDropFiles` the board of
// every file leaves SameDropFile off: kstdrop.txt holds the drop file's
// absolute name, which is another on the real file system than on the map.
Board StartingBoard(Call call, bool remembersDropFiles = true) {
  FakePlatform fake;
  AddBoard(fake.fs);
  std::vector<std::string> settings = BoardSettingsLines();
  settings.push_back("HistoryDays = 10");
  settings.push_back("DaysBulletin = BULL\\DAYS.BBS");
  settings.push_back("CallLog = 5");
  settings.push_back("Periods = week, month");
  settings.push_back("PeriodBulletin week callers = BULL\\WEEKCALL.BBS");
  if (call == Call::EveryFormat) {
    for (const std::string& line : EveryFileOptionLines()) {
      if (remembersDropFiles || !line.starts_with("SameDropFile")) settings.push_back(line);
    }
  }
  fake.fs.AddFile("kst3x.cfg", DosLines(settings));
  if (call != Call::FirstCall) {
    fake.fs.AddFile("DATA\\KST3X.LST", DosLines({"SOMEONE ELSE", "ANOTHER ONE"}));
    EXPECT_EQ(RunElevenCallers(fake), "");
    EXPECT_EQ(fake.fs.Content("DATA\\kstcalls.txt").find("New generation"), std::string::npos);
  }
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(NumberedCaller(20, "JOHN SMITH")));
  Board board = Save(fake);
  if (call == Call::MovedFromDos) {
    Files upper;
    for (auto& [key, content] : board.files) {
      bool stats = key.starts_with("/board/DATA/kst");
      upper[stats ? "/board/DATA/" + UpperAscii(key.substr(12)) : key] = content;
    }
    board.files = upper;
  }
  return board;
}

Files CleanRun(const Board& start, Call call) {
  FakePlatform fake;
  Load(fake, start);
  EXPECT_EQ(RunWritePath(ArgsOf(call), fake.platform), kExitOk) << fake.console.err;
  return fake.fs.files;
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
      fake_.fs.faults.push_back({op, fake_.fs.OperationCount(op) + 1, false, Errno()});
      faulted.push_back({op, key});
    };
  }

  LockResult LockDirectory(const std::string& path, std::chrono::milliseconds limit) override {
    lockFailed = Fails(false);
    fake_.locker.next = lockFailed ? LockStatus::Unavailable : LockStatus::Locked;
    return fake_.locker.LockDirectory(path, limit);
  }

  // The errno a fault gives.
  int Errno() const {
    switch (mode_) {
      case Mode::Once:
        return EACCES;
      case Mode::FromThenOn:
        return EIO;
      case Mode::DiskFull:
        break;
    }
    return ENOSPC;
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

// The file a temporary stands for: its name without the suffix, and without
// the part of one process's own name ("kstcalls.txt.4242-1.kst3x-new").
std::string WithoutSuffix(const std::string& key) {
  if (!key.ends_with(kTemporarySuffix)) return key;
  std::string file = key.substr(0, key.size() - std::strlen(kTemporarySuffix));
  std::size_t dot = file.rfind('.');
  bool own = dot != std::string::npos && dot + 1 < file.size() &&
             file.find_first_not_of("0123456789-", dot + 1) == std::string::npos &&
             file.find('-', dot + 1) != std::string::npos;
  return own ? file.substr(0, dot) : file;
}

// Whether a primitive on `key` (a temporary, the file, or a folder on the way
// to it) works towards the file `pathKey`, ignoring case.
bool LeadsTo(const std::string& key, const std::string& pathKey) {
  std::string at = UpperAscii(WithoutSuffix(key));
  std::string file = UpperAscii(pathKey);
  return at == file || file.starts_with(at.ends_with("/") ? at : at + "/");
}

// Whether the run absorbs this failure by design: the lock (a warning) and a
// bulletin whose directory takes no new temporary while the bulletin exists
// (rewritten in place). A lock-out list that is there but cannot be opened
// stops the run like any other input.
bool Absorbed(const Sweep::Faulted& f, const Sweep& sweep, const Board& start) {
  if (f.key.empty()) return true;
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
  for (const Sweep::Faulted& f : sweep.faulted) named = named || LeadsTo(f.key, fs.Key(path));
  EXPECT_TRUE(named) << line;
}

// The log as an append cut short by a full disk leaves it: the clean run's
// log without the end of its last line, which the next run drops.
bool TornAppend(const std::string& now, const std::string& clean) {
  return now.size() < clean.size() && clean.starts_with(now) && !now.ends_with('\n') &&
         clean.find('\n', now.size()) == clean.size() - 1;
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
           (call == Call::FirstCall && kSeeds.count(key) && found->second == kSeeds.at(key)) ||
           (key == kLog && after != clean.end() && TornAppend(found->second, after->second)) ||
           (after != clean.end() && CountedInPart(key, found->second, after->second));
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
    int status = RunWritePath(ArgsOf(call), platform);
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
    // The lock-out list is announced only where there is none, never for a fault.
    bool listFaulted = false;
    for (const Sweep::Faulted& f : sweep.faulted) {
      listFaulted = listFaulted || UpperAscii(f.key) == UpperAscii(kLockout);
    }
    if (fake.console.out.find("Lock out list KST3X.LST not found.") != std::string::npos) {
      EXPECT_FALSE(start.files.count(kLockout) || listFaulted);
    }
    ExpectOldOrNew(fake.fs.files, start, clean, call);

    fake.fs.beforeOperation = nullptr;
    fake.fs.faults.clear();
    fake.locker.next = LockStatus::Locked;
    fake.console.err.clear();
    EXPECT_EQ(RunWritePath(ArgsOf(call), fake.platform), kExitOk) << fake.console.err;
    EXPECT_FALSE(AnyTemporary(fake.fs.files));
    // The call logged once, a torn line dropped.
    if (clean.count(kLog)) {
      EXPECT_EQ(fake.fs.files[kLog], clean.at(kLog));
    }
    if (HasFailure()) break;  // one faulty operation is enough to look at
  }
  std::printf("swept %d operations\n", n - 1);
}

std::string ParamName(const testing::TestParamInfo<std::tuple<Mode, Call>>& info) {
  return std::string(kModeNames[static_cast<int>(std::get<0>(info.param))]) +
         kCallNames[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(AllRuns, FaultSweepTest,
                         testing::Combine(testing::Values(Mode::Once, Mode::FromThenOn,
                                                          Mode::DiskFull),
                                          testing::Values(Call::Normal, Call::Reset,
                                                          Call::FirstCall, Call::EveryFormat)),
                         ParamName);

// The same loop through the wrapper: one counter over every operation, each
// look at a path, listing of a folder and read of a file included. Files are
// handed out a hundred bytes a read, so every file has reads in its middle.
enum class Persistence { Once, FromThenOn };
const char* kPersistenceNames[] = {"Once", "FromThenOn"};

void PrintTo(Persistence p, std::ostream* os) {
  *os << kPersistenceNames[static_cast<int>(p)];
}

// Whether call `i` reads a file that an earlier call already read from.
bool ReadsMidFile(const std::vector<FaultyHost::Call>& calls, std::size_t i) {
  if (calls[i].op != FsOp::Read) return false;
  for (std::size_t j = i; j-- > 0;) {
    if (calls[j].op == FsOp::Open && calls[j].path == calls[i].path) return false;
    if (calls[j].op == FsOp::Read && calls[j].path == calls[i].path) return true;
  }
  return false;
}

// The program path the run's last error line names ("kst3x: REASON: PATH").
std::string PathNamed(const std::string& err) {
  std::size_t start = err.rfind('\n', err.size() - 2);
  std::string line = err.substr(start == std::string::npos ? 0 : start + 1);
  std::size_t colon = line.rfind(": ");
  return colon == std::string::npos ? "" : line.substr(colon + 2, line.size() - colon - 3);
}

// Where the wrapped sweep runs: on the fake's map, or on the real file system
// of this machine in a scratch folder that stands for "/board".
enum class World { Map, System };
const char* kWorldNames[] = {"Map", "System"};

void PrintTo(World world, std::ostream* os) {
  *os << kWorldNames[static_cast<int>(world)];
}

#ifndef _WIN32
// The board's files on the real file system: a scratch folder holding what
// the fake keeps under "/board", and the current folder for as long as it lives.
class SystemBoard {
 public:
  SystemBoard() : scratch_("sweep"), before_(std::filesystem::current_path()) {
    std::filesystem::current_path(scratch_.path());
  }
  ~SystemBoard() { std::filesystem::current_path(before_); }

  /// Empties the folder and lays `board` out in it.
  void Load(const Board& board) const {
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
      std::filesystem::remove_all(entry.path());
    }
    for (const std::string& key : board.directories) {
      if (key.starts_with(kPrefix)) scratch_.Dir(key.substr(kPrefix.size()));
    }
    for (const auto& [key, content] : board.files) {
      if (key.starts_with(kPrefix)) scratch_.File(key.substr(kPrefix.size()), content);
    }
  }

  /// Every regular file in the folder, keyed as the fake keys it.
  Files Saved() const {
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.path())) {
      if (!entry.is_regular_file()) continue;
      std::string relative =
          std::filesystem::relative(entry.path(), scratch_.path()).generic_string();
      files["/board/" + relative] = scratch_.Read(relative);
    }
    return files;
  }

 private:
  static inline const std::string kPrefix = "/board/";
  ScratchDir scratch_;
  std::filesystem::path before_;
};
#endif

// One swept run: the files it leaves and the status it ends with.
struct SweptRun {
  int status = 0;
  Files files;
  std::vector<FaultyHost::Call> calls;
};

class WrappedSweepTest : public testing::TestWithParam<std::tuple<World, Persistence, Call>> {};

TEST_P(WrappedSweepTest, EveryFileIsOldOrNewWhicheverCallFails) {
  auto [world, persistence, call] = GetParam();
#ifdef _WIN32
  if (world == World::System) GTEST_SKIP() << "the real sweep runs on POSIX";
#else
  std::unique_ptr<SystemBoard> system;
  if (world == World::System) system = std::make_unique<SystemBoard>();
#endif
  Board start = StartingBoard(call, world == World::Map);
  Files clean = CleanRun(start, call);
  // On the real file system, whose flushes are slow, the run of every file is
  // swept at every other operation: the odd ones failing once, the even ones
  // from then on, so that the two sweeps together fail each operation.
  const std::size_t stride = world == World::System && call == Call::EveryFormat ? 2 : 1;
  // A run with operation `n` failing (0: none) through the wrapper, over
  // the map or the real files; `console` keeps what it printed.
  auto run = [&](std::size_t n, FakePlatform& fake) {
    SweptRun swept;
    Load(fake, start);
    auto sweep = [&](HostSystem& inner) {
      FaultyHost faulty(inner);
      faulty.readLimit = 100;
      if (n > 0) faulty.FailAt(static_cast<int>(n), EIO, persistence == Persistence::FromThenOn);
      HostFileSystem fs(faulty);
      Platform platform{fs, fake.console, fake.console, fake.console, fake.clock, fake.locker};
      swept.status = RunWritePath(ArgsOf(call), platform);
      swept.calls = faulty.calls;
    };
#ifndef _WIN32
    if (system) {
      system->Load(start);
      PosixHost real;
      sweep(real);
      swept.files = system->Saved();
      return swept;
    }
#endif
    sweep(fake.fs.map());
    swept.files = fake.fs.files;
    return swept;
  };
  // The clean run again, after a faulted one; it must succeed and leave no temporary.
  auto rerun = [&](FakePlatform& fake) {
    fake.console.err.clear();
#ifndef _WIN32
    if (system) {
      PosixFileSystem real;
      Platform platform{real, fake.console, fake.console, fake.console, fake.clock, fake.locker};
      EXPECT_EQ(RunWritePath(ArgsOf(call), platform), kExitOk) << fake.console.err;
      return system->Saved();
    }
#endif
    EXPECT_EQ(RunWritePath(ArgsOf(call), fake.platform), kExitOk) << fake.console.err;
    return fake.fs.files;
  };
  {
    FakePlatform fake;
    EXPECT_EQ(run(0, fake).files, clean) << "the real files differ from the map's";
  }
  std::set<FsOp> failedKinds;
  bool failedMidFile = false;
  std::size_t n = stride == 2 && persistence == Persistence::FromThenOn ? 2 : 1;
  for (;; n += stride) {
    SCOPED_TRACE(testing::Message() << "operation " << n);
    FakePlatform fake;
    SweptRun swept = run(n, fake);
    const int status = swept.status;
    const std::vector<FaultyHost::Call>& calls = swept.calls;
    if (calls.size() < n) {
      EXPECT_EQ(status, kExitOk) << fake.console.err;
      EXPECT_EQ(swept.files, clean);
      break;
    }
    failedKinds.insert(calls[n - 1].op);
    failedMidFile = failedMidFile || ReadsMidFile(calls, n - 1);
    // The failure the run stops at: the n-th, or when every later call fails too, the last.
    std::size_t last = persistence == Persistence::Once ? n - 1 : calls.size() - 1;
    const FaultyHost::Call& failed = calls[last];
    SCOPED_TRACE(testing::Message() << FsOpName(failed.op) << " " << failed.path);
    // The lock-out list too: only a missing one is announced and taken as empty.
    EXPECT_EQ(status, kExitFailure) << fake.console.err;
    // A folder that cannot be listed fails with the listing's error too, and
    // the message names the program path the failed primitive worked towards.
    std::string path = PathNamed(fake.console.err);
    EXPECT_TRUE(fake.console.err.ends_with("kst3x: " + std::string(std::strerror(EIO)) + ": " +
                                           path + "\n"))
        << fake.console.err;
    EXPECT_TRUE(LeadsTo(fake.fs.Key(failed.path), fake.fs.Key(path))) << fake.console.err;
    ExpectOldOrNew(swept.files, start, clean, call);

    EXPECT_FALSE(AnyTemporary(rerun(fake)));
    if (HasFailure()) break;
  }
  std::printf("swept %zu operations, every %zu\n", n - 1, stride);
  // Every step of the shipped replacement was failed, on the map as on the real system.
  for (FsOp op : {FsOp::Target, FsOp::Create, FsOp::Keep, FsOp::Write, FsOp::Flush, FsOp::Close,
                  FsOp::Rename}) {
    EXPECT_TRUE(failedKinds.count(op)) << FsOpName(op);
  }
  if (call == Call::FirstCall) {
    EXPECT_TRUE(failedKinds.count(FsOp::Link));
    EXPECT_TRUE(failedKinds.count(FsOp::Append));  // the log's first line
  }
  if (call == Call::MovedFromDos) {
    EXPECT_TRUE(failedKinds.count(FsOp::List));
  }
  if (call != Call::Reset) {
    EXPECT_TRUE(failedMidFile);
  }
}

std::string WrappedName(const testing::TestParamInfo<std::tuple<World, Persistence, Call>>& info) {
  return std::string(kWorldNames[static_cast<int>(std::get<0>(info.param))]) +
         kPersistenceNames[static_cast<int>(std::get<1>(info.param))] +
         kCallNames[static_cast<int>(std::get<2>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(
    AllRuns, WrappedSweepTest,
    testing::Combine(testing::Values(World::Map, World::System),
                     testing::Values(Persistence::Once, Persistence::FromThenOn),
                     testing::Values(Call::Normal, Call::Reset, Call::FirstCall, Call::MovedFromDos,
                                     Call::EveryFormat)),
    WrappedName);

}  // namespace
}  // namespace kst3x
