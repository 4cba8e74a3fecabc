// An in-memory platform for tests: files and directories in maps, a current
// directory, a settable clock, and a record of everything printed, sounded
// and paused. Its state is public so tests can set it up and inspect it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kst3x {

class FakeFileSystem : public FileSystem {
 public:
  FakeFileSystem();

  OpenResult OpenForReading(const std::string& path) override;
  void ReplaceFile(const std::string& path, std::string_view content, FileRole role) override;
  bool CreateIfAbsent(const std::string& path, std::string_view content) override;

  /// Turns a program path into the fake's key: absolute, "/"-separated.
  std::string Key(const std::string& path) const;

  /// Test helpers; paths as the program would spell them.
  void AddDirectory(const std::string& path);
  void AddFile(const std::string& path, std::string content);
  bool Exists(const std::string& path) const;
  std::string Content(const std::string& path) const;  // empty when missing

  std::string cwd = "/board";
  std::map<std::string, std::string> files;  // key -> content
  std::set<std::string> directories;         // keys; "/" always present
  std::vector<std::string> log;              // "open KEY", "replace KEY", "create KEY"

 private:
  bool ParentExists(const std::string& key) const;
};

/// One entry of the console record, in order.
struct ConsoleEvent {
  enum Kind { Line, Text, Clear, Flush, ErrorLine, Tone, Pause };
  Kind kind;
  std::string text;  // Line, Text, ErrorLine
  int hertz = 0;     // Tone
  double ticks = 0;  // Tone
  long steps = 0;    // Pause
  bool operator==(const ConsoleEvent&) const = default;
};

class FakeConsole : public Console, public Speaker, public Pauser {
 public:
  void PrintLine(std::string_view text) override;
  void Print(std::string_view text) override;
  void ClearScreen() override;
  void Flush() override;
  void PrintErrorLine(std::string_view text) override;
  void Tone(int hertz, double ticks) override;
  void Pause(long steps) override;

  /// Standard output as a captured stream would hold it ("\n" line ends).
  std::string out;
  /// Standard error likewise.
  std::string err;
  std::vector<ConsoleEvent> events;
};

class FakeClock : public Clock {
 public:
  ClockReading Now() override;
  ClockReading reading{"01-02-2025", "13:45:07"};
  int reads = 0;
};

/// Answers every request with `next`. When `log` is set, "lock PATH" goes
/// there on each request and "unlock PATH" when a granted lock is released,
/// so a test can place both among other events (such as the file log).
class FakeLocker : public Locker {
 public:
  LockResult LockDirectory(const std::string& path, std::chrono::milliseconds limit) override;
  LockStatus next = LockStatus::Locked;
  std::vector<std::string> locked;                // paths asked for
  std::vector<std::chrono::milliseconds> limits;  // limits asked with
  std::vector<std::string>* log = nullptr;
};

/// All fakes together, wired into one Platform.
struct FakePlatform {
  FakeFileSystem fs;
  FakeConsole console;
  FakeClock clock;
  FakeLocker locker;
  Platform platform{fs, console, console, console, clock, locker};
};

}  // namespace kst3x
