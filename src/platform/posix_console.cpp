#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/posix_platform.h"

namespace kst3x {

namespace {

constexpr double kTicksPerSecond = 18.2;
// Pauses are asked for in steps of a fixed time: 20,000 make a second.
constexpr long kMicrosecondsPerStep = 50;

}  // namespace

PosixConsole::PosixConsole(bool isTerminal) : isTerminal_(isTerminal) {}

void PosixConsole::Write(int fd, std::string_view bytes) {
  std::FILE* stream = fd == 2 ? stderr : stdout;
  // A failed console write never stops the run.
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

void PosixConsole::PrintLine(std::string_view text) {
  Write(1, text);
  Write(1, "\n");
}

void PosixConsole::PrintJoinedLine(std::string_view head, std::string_view tail) {
  Write(1, head);
  Write(1, tail);
  Write(1, "\n");
}

void PosixConsole::Print(std::string_view text) {
  Write(1, text);
}

void PosixConsole::ClearScreen() {
  if (isTerminal_) Write(1, "\x1b[2J\x1b[H");
}

void PosixConsole::Flush() {
  std::fflush(stdout);
}

void PosixConsole::PrintErrorLine(std::string_view text) {
  Flush();
  Write(2, text);
  Write(2, "\n");
  std::fflush(stderr);
}

// Flushing first keeps the console's order in a log of both streams and shows
// the text before the wait on a terminal.
void PosixConsole::Tone(int, double ticks) {
  Flush();
  if (!isTerminal_ || ticks <= 0) return;
  // No speaker to drive: the terminal's bell stands in for the tone.
  Write(1, "\a");
  Flush();
  auto length = std::chrono::microseconds(static_cast<long>(ticks * 1e6 / kTicksPerSecond));
  std::this_thread::sleep_for(length);
}

void PosixConsole::Pause(long steps) {
  Flush();
  if (!isTerminal_ || steps <= 0) return;
  std::this_thread::sleep_for(std::chrono::microseconds(steps) * kMicrosecondsPerStep);
}

ClockReading PosixClock::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[40];
  char time[40];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return ClockReading{date, time};
}

std::int64_t PosixClock::Seconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace kst3x
