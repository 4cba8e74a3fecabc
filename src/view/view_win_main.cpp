// kst3x-view on Windows: the command line arrives as UTF-16 and is read as
// CP437; what it prints is UTF-8, shown on a console as such.
#include <optional>
#include <string>
#include <vector>

#include "platform/win_platform.h"
#include "platform/win_text.h"
#include "view/viewer.h"

int wmain(int argc, wchar_t** argv) {
  kst3x::WinConsole console(kst3x::ConsoleText::Utf8);
  std::optional<std::vector<std::string>> args =
      kst3x::Cp437Arguments(argc, argv, "kst3x-view", console);
  if (!args) return kst3x::kViewTrouble;
  kst3x::WinFileSystem files;
  kst3x::WinClock clock;
  int status = kst3x::RunViewer(*args, files, console, console.IsTerminal(), clock.Seconds(),
                                clock.Now().time);
  console.Flush();
  return status;
}
