// The console, speaker, pause and clock roles of the platform seam.
// Console text is raw CP437 bytes; a line ends with "\n".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kst3x {

class Console {
 public:
  virtual ~Console() = default;
  /// Prints `text` and ends the line.
  virtual void PrintLine(std::string_view text) = 0;
  /// Prints `head` then `tail` and ends the line: one line, printed from
  /// the two pieces without joining them first.
  virtual void PrintJoinedLine(std::string_view head, std::string_view tail) = 0;
  /// Prints `text` without ending the line.
  virtual void Print(std::string_view text) = 0;
  /// Clears the screen; does nothing when output is not a terminal.
  virtual void ClearScreen() = 0;
  /// Pushes everything printed so far out to the device.
  virtual void Flush() = 0;
  /// Prints one line on the error stream, after flushing standard output.
  virtual void PrintErrorLine(std::string_view text) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  /// Flushes standard output, then sounds `hertz` for `ticks` PC timer ticks
  /// (18.2 a second), returning once it has finished; silent and instant
  /// when output is not a terminal.
  virtual void Tone(int hertz, double ticks) = 0;
};

/// The one warning sound, half a PC timer tick of 550 Hz, heard before a
/// message that something is amiss.
inline constexpr int kWarningHertz = 550;
inline constexpr double kWarningTicks = 0.5;

class Pauser {
 public:
  virtual ~Pauser() = default;
  /// Flushes standard output, then waits for `steps` counted steps (20,000
  /// about a second); instant when output is not a terminal.
  virtual void Pause(long steps) = 0;
};

/// One reading of the clock: date "mm-dd-yyyy", time "hh:mm:ss" (24-hour).
struct ClockReading {
  std::string date;
  std::string time;
};

/// `date` ("mm-dd-yyyy") as the titles and rankings show it: "mm-dd-yy". A
/// date too short for that is returned as it is.
inline std::string ShortDate(const std::string& date) {
  if (date.size() < 8) return date;
  return date.substr(0, 6) + date.substr(date.size() - 2);
}

class Clock {
 public:
  virtual ~Clock() = default;
  /// Reads the clock anew.
  virtual ClockReading Now() = 0;
  /// The current time in seconds since 1970 (UTC), the measure of file ages.
  virtual std::int64_t Seconds() = 0;
  /// The local date and time as ISO 8601, with the zone's offset where the
  /// system tells it: "2026-07-04T21:30:05+0200". By default from Now(), without a zone.
  virtual std::string IsoStamp() {
    ClockReading now = Now();
    if (now.date.size() < 10) return now.date + "T" + now.time;
    return now.date.substr(6, 4) + "-" + now.date.substr(0, 5) + "T" + now.time;
  }
  /// Milliseconds on a clock that only goes forward, for how long a run took.
  virtual std::int64_t Milliseconds() { return 0; }
};

}  // namespace kst3x
