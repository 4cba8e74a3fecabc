/*
 * Starts the viewer on a POSIX system: it hands over the arguments without the program name,
 * whether standard output is a terminal, and the time, then flushes the output.
 */
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "view/viewer.h"

int main(int argc, char** argv) {
  bool isTerminal = ::isatty(STDOUT_FILENO) == 1;
  kst3x::PosixFileSystem files(/*regularInputsOnly=*/false);  // a pipe can be shown too
  kst3x::PosixConsole console(isTerminal);
  kst3x::PosixClock clock;
  int status = kst3x::RunViewer(std::vector<std::string>(argv + 1, argv + argc), files, console,
                                isTerminal, clock.Seconds(), clock.Now().time);
  console.Flush();
  return status;
}
