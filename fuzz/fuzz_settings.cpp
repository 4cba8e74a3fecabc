// The settings reader on any "kst3x.cfg".
#include <cstddef>
#include <cstdint>

#include "base/failure.h"
#include "fuzz_support.h"

using namespace kst3x;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeFileSystem fs;
  fs.AddFile(kSettingsFile, std::string(reinterpret_cast<const char*>(data), size));
  try {
    // The checks below apply only to settings that were accepted; a Failure here skips them all.
    Settings settings = LoadSettings(fs);
    // File names are appended straight to a directory, as in dataDir + "kstcalls.txt", so without
    // the backslash the path would name another file.
    fuzz::Require(settings.dataDir.ends_with('\\'), "the data directory ends in a backslash");
    fuzz::Require(settings.dropFileDir.ends_with('\\'),
                  "the drop-file directory ends in a backslash");
    fuzz::Require(settings.footerLine1.size() <= 75, "footer line 1 fits the box");
    fuzz::Require(settings.footerLine2.size() <= 75, "footer line 2 fits the box");
    // The cap must hold for any number of ignored lines in the input, and the loop below bounds
    // each kept text.
    fuzz::Require(settings.ignoredLines.size() <= kIgnoredLinesKept, "few ignored lines kept");
    for (const IgnoredSettingsLine& line : settings.ignoredLines) {
      fuzz::Require(line.text.size() <= kIgnoredLineShown, "an ignored line is kept short");
    }
    // Both ends are allowed: 0 and 3600 pass, -1 and 3601 do not.
    fuzz::Require(settings.lockWaitSeconds >= 0 && settings.lockWaitSeconds <= 3600,
                  "the lock wait is within its bounds");
  } catch (const Failure&) {
    // A short or unreadable settings file, or a wrong option value, stops
    // the run: a planned outcome.
  }
  return 0;
}
