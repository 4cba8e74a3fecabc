// The call-time file "ksttimes.txt" of any content, counted at call times
// from every band's edge.
#include <cstddef>
#include <cstdint>

#include "base/failure.h"
#include "fuzz_support.h"
#include "stats/time_histogram.h"

using namespace kst3x;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const std::string path = std::string(fuzz::kDataDir) + kTimesFile;
  for (const char* callTime : {"00:00", " 9:05", "17:59", "23:59", "99:99"}) {
    // A new platform for each time makes every update start from the raw input, not from an
    // earlier result.
    FakePlatform fake;
    fuzz::AddBoardDirectories(fake.fs);
    fake.fs.AddFile(path, content);
    try {
      UpdateTimeHistogram(fuzz::SampleCaller(callTime), path, fake.platform);
    } catch (const Failure&) {
      // A Failure is an accepted outcome for such content; any other exception escapes and stops
      // the fuzzer.
      continue;
    }
    // An unreplaced file may still be the raw input, which need not have the shape.
    if (fuzz::WasReplaced(fake.fs, path)) fuzz::RequireCallTimeFileShape(fake.fs.Content(path));
  }
  return 0;
}
