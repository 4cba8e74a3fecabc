#include "platform/standard_console.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace kst3x {

namespace {

constexpr double kTicksPerSecond = 18.2;
// Pauses are asked for in steps of a fixed time: 20,000 make a second.
constexpr long kMicrosecondsPerStep = 50;

}  // namespace

void StandardConsole::PrintLine(std::string_view text) {
  Write(Stream::Out, text);
  Write(Stream::Out, "\n");
}

void StandardConsole::PrintJoinedLine(std::string_view head, std::string_view tail) {
  Write(Stream::Out, head);
  Write(Stream::Out, tail);
  Write(Stream::Out, "\n");
}

void StandardConsole::Print(std::string_view text) {
  Write(Stream::Out, text);
}

void StandardConsole::Flush() {
  std::fflush(stdout);
}

void StandardConsole::PrintErrorLine(std::string_view text) {
  Flush();
  Write(Stream::Err, text);
  Write(Stream::Err, "\n");
  std::fflush(stderr);
}

// Flushing first keeps the console's order in a log of both streams and shows
// the text before the wait on a terminal.
void StandardConsole::Tone(int, double ticks) {
  Flush();
  if (!isTerminal_ || ticks <= 0) return;
  Write(Stream::Out, "\a");
  Flush();
  auto length = std::chrono::microseconds(static_cast<long>(ticks * 1e6 / kTicksPerSecond));
  std::this_thread::sleep_for(length);
}

void StandardConsole::Pause(long steps) {
  Flush();
  if (!isTerminal_ || steps <= 0) return;
  std::this_thread::sleep_for(std::chrono::microseconds(steps) * kMicrosecondsPerStep);
}

}  // namespace kst3x
