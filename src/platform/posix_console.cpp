/*
 * Sends console output through C stdio and reads the time, from the wall clock for dates and
 * stamps, from a monotonic clock for milliseconds.
 */
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/posix_platform.h"

namespace kst3x {

void PosixConsole::Write(Stream stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream == Stream::Err ? stderr : stdout);
}

void PosixConsole::ClearScreen() {
  // Erases the screen, then homes the cursor, which the erase alone leaves where it was.
  if (isTerminal_) Write(Stream::Out, "\x1b[2J\x1b[H");
}

ClockReading PosixClock::Now() {
  return LocalReading(static_cast<std::int64_t>(std::time(nullptr)));
}

ClockReading LocalReading(std::int64_t seconds) {
  std::time_t now = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&now, &local);
  char date[40];
  char time[40];
  // tm_mon counts from 0 and tm_year from 1900, so 0 and 99 print as 01 and 1999.
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return ClockReading{date, time};
}

std::string PosixClock::IsoStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S%z", &local);
  return stamp;
}

std::int64_t PosixClock::Milliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // The fraction is cut off: 2 s and 345,678,901 ns give 2345. Only differences between readings
  // carry meaning.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

std::int64_t PosixClock::Seconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace kst3x
