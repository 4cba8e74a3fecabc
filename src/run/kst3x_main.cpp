#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "run/analyzer.h"

int main(int argc, char** argv) {
  // A reader that goes away (a pipe closed early) must not kill the run
  // halfway through its files; failed console writes are ignored.
  std::signal(SIGPIPE, SIG_IGN);
  kst3x::PosixFileSystem fs;
  kst3x::PosixConsole console(::isatty(STDOUT_FILENO) == 1);
  kst3x::PosixClock clock;
  kst3x::PosixLocker locker;
  kst3x::Platform platform{fs, console, console, console, clock, locker};
  return kst3x::RunAnalyzer(std::vector<std::string>(argv + 1, argv + argc), platform);
}
