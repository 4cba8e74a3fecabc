// Build tool: prints the option lines of kst3x.cfg(5) from the option table.
#include "input/option_manual.h"
#include "platform/posix_platform.h"

int main() {
  kst3x::PosixConsole console(/*isTerminal=*/false);
  console.Print(kst3x::OptionLinesManual(kst3x::OptionTable()));
  console.Flush();
  return 0;
}
