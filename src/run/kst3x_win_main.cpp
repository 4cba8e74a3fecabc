// kst3x on Windows: the command line arrives as UTF-16 and is read as CP437.
#include <optional>
#include <string>
#include <vector>

#include "platform/win_platform.h"
#include "platform/win_text.h"
#include "run/exit_status.h"
#include "run/analyzer.h"

int wmain(int argc, wchar_t** argv) {
  kst3x::WinConsole console(kst3x::ConsoleText::Cp437);
  std::optional<std::vector<std::string>> args =
      kst3x::Cp437Arguments(argc, argv, "kst3x", console);
  if (!args) return kst3x::kExitFailure;
  kst3x::WinFileSystem fs;
  kst3x::WinClock clock;
  kst3x::WinLocker locker;
  kst3x::Platform platform{fs, console, console, console, clock, locker};
  return kst3x::RunAnalyzer(*args, platform);
}
