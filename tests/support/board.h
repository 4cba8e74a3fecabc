// A small board on the fake platform that the run tests share: a settings
// file, its data and drop-file directories, and a drop file builder.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "input/host_options.h"
#include "support/fake_platform.h"

namespace kst3x {

/// Joins `lines` with CR LF after each.
std::string DosLines(const std::vector<std::string>& lines);

/// The settings of the test board: data in "DATA", drop file in "NODE1",
/// bulletins in "BULL" (TOP10.BBS, MSGS.BBS, ULS.BBS, DLS.BBS, LAST10.BBS,
/// TIMES.BBS), footers "Footer one" and "Footer two".
std::string BoardSettings(const std::string& localCallsFlag = "YES");

/// Those settings as lines, one per setting, without line ends.
std::vector<std::string> BoardSettingsLines(const std::string& localCallsFlag = "YES");

/// The option lines that turn every file of a call on: every twin, the
/// pages and kst3x.json (Formats), the history by day and its bulletin, the
/// caller log with all three periods, a period bulletin of each period and of
/// each ranking kind (four of the twelve: they share one writer), and the
/// remembered drop files (SameDropFile = skip). The bulletins it adds are in
/// BULL; the CallLog is shorter than a year, so every run warns of it.
std::vector<std::string> EveryFileOptionLines();

/// RemoteCaller(name) with counts, a call time and a password line that
/// grow with `n`, so each of a board's callers takes its own places.
std::map<int, std::string> NumberedCaller(int n, const std::string& name);

/// Runs eleven calls on `fake`'s board, NumberedCaller(n, "CALLER n") on
/// December 10 + n, 2024, so that every ranking holds ten real lines and a
/// call on the clock's default date drops the oldest days of a history or
/// log kept five or ten days; the clock is then set back to its default.
/// The error output of the first run that failed, or "".
std::string RunElevenCallers(FakePlatform& fake);

/// A 52-line drop file; `values` overrides lines by number (1 to 52).
std::string DropFile(const std::map<int, std::string>& values);

/// A remote caller's usual lines: name, town, counts, speed, time.
std::map<int, std::string> RemoteCaller(const std::string& name = "JOHN SMITH");

/// A drop file of `count` lines, each ended by `eol`: RemoteCaller() with
/// `changes` over it, every other line "0".
std::string HostFile(const std::map<int, std::string>& changes, int count = 52,
                     const std::string& eol = "\r\n");

/// Whether `now`, the record of counted drop files at `key`, is `whole` as a
/// run writes it part way through a call under SameDropFile = skip: an
/// entry marked with the steps done so far, which a sweep takes as a state
/// some run wrote.
bool CountedInPart(const std::string& key, const std::string& now, const std::string& whole);

/// Sets up the board's settings and directories in `fake`.
void AddBoard(FakeFileSystem& fs, const std::string& localCallsFlag = "YES");

/// The host options that `optionLines` ("CallTime = line44", one a line)
/// give, read as the settings file reads its option lines.
HostOptions HostOptionsFrom(const std::vector<std::string>& optionLines);

/// The test board on a fake platform with an empty lock-out list, and the
/// caller whose drop file a run reads.
struct Board {
  Board();
  void Add(const std::string& path, std::string content);
  /// Runs with the drop file built from `drop`, unless one was added already.
  int Run();
  std::string File(const std::string& path) const;
  bool Has(const std::string& path) const;
  std::string Err() const;

  FakePlatform fake;
  std::map<int, std::string> drop = RemoteCaller();
};

}  // namespace kst3x
