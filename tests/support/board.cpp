/*
 * Builds the text files a run reads and puts them on the fake file system. The functions that make
 * drop files work on maps from line number to text: RemoteCaller gives the usual lines,
 * NumberedCaller and HostFile change some, and DropFile or HostFile writes the map out with "0" in
 * the gaps. Board ties this together: its constructor lays out settings and folders, Run adds a
 * drop file if there is none and starts the analyzer, and the other methods look at what is left.
 */
#include "support/board.h"

#include <stdexcept>

#include "input/option_lines.h"
#include "input/settings.h"
#include "run/analyzer.h"

namespace kst3x {

std::string DosLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// These lines carry no names, so a value is known only by its place; inserting or swapping one
// shifts the meaning of those after it.
std::vector<std::string> BoardSettingsLines(const std::string& localCallsFlag) {
  return {localCallsFlag,    "DATA",          "NODE1",         "BULL\\TOP10.BBS",
          "BULL\\MSGS.BBS",  "BULL\\ULS.BBS", "BULL\\DLS.BBS", "BULL\\LAST10.BBS",
          "BULL\\TIMES.BBS", "Footer one",    "Footer two"};
}

std::string BoardSettings(const std::string& localCallsFlag) {
  return DosLines(BoardSettingsLines(localCallsFlag));
}

std::vector<std::string> EveryFileOptionLines() {
  return {"Formats = ans, utf8ans, asc, pipe, pcb, ctrla, html, json",
          "HistoryDays = 10",
          "DaysBulletin = BULL\\DAYS.BBS",
          "CallLog = 5",
          "Periods = week, month, year",
          "PeriodBulletin week callers = BULL\\WEEKCALL.BBS",
          "PeriodBulletin month messages = BULL\\MONTHMSG.BBS",
          "PeriodBulletin year uploads = BULL\\YEARUL.BBS",
          "PeriodBulletin year downloads = BULL\\YEARDL.BBS",
          "SameDropFile = skip"};
}

std::string DropFile(const std::map<int, std::string>& values) {
  std::vector<std::string> lines(52);
  // Keys count from 1 and the vector from 0, so key 10 lands in lines[9]. A key outside 1 to 52 is
  // never looked up and has no effect.
  for (int n = 1; n <= 52; ++n) {
    auto it = values.find(n);
    lines[static_cast<std::size_t>(n - 1)] = it == values.end() ? "0" : it->second;
  }
  return DosLines(lines);
}

std::map<int, std::string> RemoteCaller(const std::string& name) {
  return {{1, "COM1:"},  {2, "38400"}, {10, name},   {11, "SPRINGFIELD, IL"},
          {16, "42"},    {28, "7"},    {29, "19"},   {44, "21:30"},
          {45, "21:30"}, {48, "350"},  {49, "1200"}, {52, "12"}};
}

std::map<int, std::string> NumberedCaller(int n, const std::string& name) {
  std::map<int, std::string> lines = RemoteCaller(name);
  lines[16] = std::to_string(10 + 7 * n);
  lines[28] = std::to_string(3 * n + 1);
  lines[29] = std::to_string(50 - 2 * n);
  // The hour wraps at 24 and gets a leading zero below 10, so 9 gives "09:15" and 24 gives
  // "00:15".
  lines[45] = (n % 24 < 10 ? "0" : "") + std::to_string(n % 24) + ":15";
  lines[52] = std::to_string(n * n);
  return lines;
}

std::string RunElevenCallers(FakePlatform& fake) {
  std::string failed;
  for (int n = 1; n <= 11; ++n) {
    // AddFile overwrites the same path, so each run finds its own caller's drop file whatever the
    // run before did with it.
    fake.fs.AddFile("NODE1\\DOOR.SYS", DropFile(NumberedCaller(n, "CALLER " + std::to_string(n))));
    // The dates run from 12-11 to 12-21. The remainder keeps the seconds at two digits: the tenth
    // call is at 09:00:00 and the eleventh at 09:00:01.
    fake.clock.reading = {"12-" + std::to_string(10 + n) + "-2024",
                          "09:00:0" + std::to_string(n % 10)};
    // The added blank keeps `failed` from being empty when a run fails without a message, since ""
    // means success. The error text builds up over the runs, so it may begin with warnings from
    // earlier ones.
    if (RunAnalyzer({}, fake.platform) != 0 && failed.empty()) failed = fake.console.err + " ";
  }
  fake.clock.reading = FakeClock().reading;
  return failed;
}

std::string HostFile(const std::map<int, std::string>& changes, int count, const std::string& eol) {
  std::map<int, std::string> lines = RemoteCaller();
  for (const auto& [n, text] : changes) lines[n] = text;
  std::string out;
  // A `count` below 52 cuts the file short and one above it adds "0" lines; a change numbered past
  // `count` is left out.
  for (int n = 1; n <= count; ++n) out += (lines.count(n) ? lines[n] : "0") + eol;
  return out;
}

void AddBoard(FakeFileSystem& fs, const std::string& localCallsFlag) {
  fs.AddFile("kst3x.cfg", BoardSettings(localCallsFlag));
  fs.AddDirectory("DATA");
  fs.AddDirectory("NODE1");
  fs.AddDirectory("BULL");
}

HostOptions HostOptionsFrom(const std::vector<std::string>& optionLines) {
  Settings settings;
  for (const std::string& line : optionLines) {
    OptionLineResult read = ParseOptionLine(line, OptionTable());
    // A line that is not read as an option throws with its own text, so a misspelt option stops
    // the test instead of quietly leaving the default.
    if (read.kind != OptionLineResult::Option) throw std::invalid_argument(line);
    read.row->land(settings, read.value);
  }
  return settings.host;
}

Board::Board() {
  AddBoard(fake.fs);
  fake.fs.AddFile("DATA\\KST3X.LST", "");
}

void Board::Add(const std::string& path, std::string content) {
  fake.fs.AddFile(path, std::move(content));
}

int Board::Run() {
  // `drop` is used only while no drop file is found. If one remains from an earlier Run, a later
  // change to `drop` has no effect until that file is gone or Add replaces it.
  if (!fake.fs.Exists("NODE1\\door.sys")) Add("NODE1\\DOOR.SYS", DropFile(drop));
  return RunAnalyzer({}, fake.platform);
}

std::string Board::File(const std::string& path) const {
  return fake.fs.Content(path);
}

bool Board::Has(const std::string& path) const {
  return fake.fs.Exists(path);
}

std::string Board::Err() const {
  return fake.console.err;
}

// The marks are cut out of `now` and the rest is compared with `whole`. A line
// "0123456789012345:12 X" becomes "0123456789012345 X".
bool CountedInPart(const std::string& key, const std::string& now, const std::string& whole) {
  if (!key.ends_with("kstdrop.txt")) return false;
  // Each line's fingerprint is 16 digits; a call counted in part has ":" and
  // its steps after them, before the blank and the path.
  std::string stripped;
  for (std::size_t at = 0; at < now.size();) {
    std::size_t end = now.find('\n', at);
    // `end` includes the line feed, so it is kept in `stripped`; a last line without one runs to
    // the end of the text.
    end = end == std::string::npos ? now.size() : end + 1;
    std::string line = now.substr(at, end - at);
    if (line.size() > 16 && line[16] == ':') {
      std::size_t blank = line.find(' ', 16);
      if (blank != std::string::npos) line.erase(16, blank - 16);
    }
    stripped += line;
    at = end;
  }
  // The first test requires at least one mark to have been removed, so a record already equal to
  // `whole` gives false.
  return stripped != now && stripped == whole;
}

}  // namespace kst3x
