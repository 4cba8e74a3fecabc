// A whole run on the in-memory platform with its n-th allocation failing, for
// every n: the run ends with 255 and "Out of memory", or succeeds; either way
// every file is as before or as a clean run writes it, and the next run
// succeeds and leaves no temporary. The board has every file of a call on.
// The allocations are shared out among kShards tests, the n-th to shard
// n mod kShards, so that they run side by side. This program replaces
// operator new, so it is a binary of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "run/analyzer.h"
#include "run/exit_status.h"
#include "support/board.h"
#include "support/fake_platform.h"

namespace {

// The allocations counted while armed; the one numbered failAt fails.
long gCounted = 0;
long gFailAt = 0;
bool gArmed = false;

void* Allocate(std::size_t size) {
  if (gArmed && ++gCounted == gFailAt) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace kst3x {
namespace {

using Files = std::map<std::string, std::string>;

// A populated board (RunElevenCallers) with
// every file of a call on, and the drop file of the call the sweep runs.
FakePlatform& Populated(FakePlatform& fake) {
  AddBoard(fake.fs);
  std::vector<std::string> settings = BoardSettingsLines();
  for (const std::string& line : EveryFileOptionLines()) settings.push_back(line);
  fake.fs.AddFile("kst3x.cfg", DosLines(settings));
  fake.fs.AddFile("DATA\\KST3X.LST", DosLines({"SOMEONE ELSE"}));
  EXPECT_EQ(RunElevenCallers(fake), "");
  fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(RemoteCaller("JOHN SMITH")));
  return fake;
}

constexpr long kShards = 8;

class FailedAllocationTest : public testing::TestWithParam<long> {};

TEST_P(FailedAllocationTest, EveryFileIsOldOrNewWhicheverAllocationFails) {
  const long shard = GetParam();
  FakePlatform start;
  Populated(start);
  const Files old = start.fs.files;
  const std::set<std::string> dirs = start.fs.directories;

  auto run = [&](long failAt, FakePlatform& fake) {
    fake.fs.files = old;
    fake.fs.directories = dirs;
    gCounted = 0;
    gFailAt = failAt;
    gArmed = true;
    int status = -1;
    try {
      status = RunAnalyzer({}, fake.platform);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "the failed allocation escaped the run";
    }
    gArmed = false;
    return status;
  };
  FakePlatform cleanRun;
  ASSERT_EQ(run(0, cleanRun), kExitOk);
  const long total = gCounted;
  const Files clean = cleanRun.fs.files;
  std::printf("a run makes %ld allocations; this shard fails every %ldth from %ld\n", total,
              kShards, shard + 1);
  long failed = 0;
  // The states a next run started from: the same state makes the same run.
  std::set<std::size_t> nextFrom;
  for (long n = shard + 1; n <= total; n += kShards) {
    SCOPED_TRACE(testing::Message() << "allocation " << n);
    FakePlatform fake;
    int status = run(n, fake);
    if (status == kExitFailure) {
      ++failed;
      EXPECT_TRUE(fake.console.err.ends_with("kst3x: Out of memory\n")) << fake.console.err;
    } else {
      EXPECT_EQ(status, kExitOk) << fake.console.err;
    }
    for (const auto& [key, content] : fake.fs.files) {
      // A temporary may stay where memory ran out inside the in-memory
      // platform's own steps; the next run that writes its file removes it
      // (below).
      if (key.ends_with(kTemporarySuffix)) continue;
      auto before = old.find(key);
      auto after = clean.find(key);
      EXPECT_TRUE((before != old.end() && before->second == content) ||
                  (after != clean.end() && after->second == content) ||
                  (after != clean.end() && CountedInPart(key, content, after->second)))
          << key << " is neither old nor new";
    }
    for (const auto& [key, content] : old) EXPECT_TRUE(fake.fs.files.count(key)) << key << " lost";
    std::size_t state = 0;
    for (const auto& [key, content] : fake.fs.files) {
      state = state * 1000003 ^ std::hash<std::string>{}(key);
      state = state * 1000003 ^ std::hash<std::string>{}(content);
    }
    if (!nextFrom.insert(state).second) continue;
    fake.console.err.clear();
    fake.console.out.clear();
    EXPECT_EQ(RunAnalyzer({}, fake.platform), kExitOk) << "the next run: " << fake.console.err;
    // A next run that skips the call remembered in kstdrop.txt writes nothing.
    bool skipped = fake.console.out.find("Drop file already counted") != std::string::npos;
    // One that finishes a call counted in part writes only the steps left;
    // the temporaries of the others go when their files are next written.
    skipped = skipped || fake.console.out.find("counted in part") != std::string::npos;
    for (const auto& [key, content] : fake.fs.files) {
      // kstdays.txt is written only at a date's first call, so its temporary
      // waits for the next one.
      bool waits = key.ends_with(std::string("kstdays.txt") + kTemporarySuffix);
      EXPECT_FALSE(key.ends_with(kTemporarySuffix) && !skipped && !waits)
          << key << " left by the next run";
    }
    if (HasFailure()) break;
  }
  std::printf("%ld runs stopped with \"Out of memory\", %zu states run from\n", failed,
              nextFrom.size());
  EXPECT_GT(failed, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, FailedAllocationTest, testing::Range(0L, kShards));

}  // namespace
}  // namespace kst3x
