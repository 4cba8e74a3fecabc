// The lock-out list "KST3X.LST" of any content, and a lookup in it.
#include <cstddef>
#include <cstdint>

#include "base/failure.h"
#include "fuzz_support.h"
#include "input/lockout_list.h"
#include "text/fields.h"

using namespace kst3x;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakePlatform fake;
  fuzz::AddBoardDirectories(fake.fs);
  fake.fs.AddFile(std::string(fuzz::kDataDir) + "KST3X.LST",
                  std::string(reinterpret_cast<const char*>(data), size));
  LockoutList list;
  try {
    list = LoadLockoutList(fuzz::kDataDir, fake.platform);
  } catch (const Failure&) {
    return 0;  // an unreadable list is refused with its message
  }
  fuzz::Require(list.entries.size() <= kLockoutMax, "at most 50 entries are kept");
  for (const std::string& entry : list.entries) {
    fuzz::Require(entry.size() <= 26, "an entry is held as at most 26 bytes");
    fuzz::Require(entry == UpperAscii(entry), "an entry is upper-cased");
    if (entry.size() > 25) {
      // Too long for any name: it can never match, whatever its last byte.
      continue;
    }
    fuzz::Require(entry.empty() || entry.back() != ' ', "an entry has no trailing space");
    // A caller whose name is the entry is locked out, unless the entry holds
    // the middle dot that fills names (the name then ends there).
    bool locked = IsLockedOut(FitLeft(entry, 25, kMiddleDot), list);
    if (entry.find(kMiddleDot) == std::string::npos) {
      fuzz::Require(locked, "a caller named as an entry is locked out");
    }
  }
  IsLockedOut(fuzz::SampleCaller("12:00").name, list);
  fuzz::Require(!fuzz::WroteAnyFile(fake.fs), "loading the lock-out list writes nothing");
  return 0;
}
