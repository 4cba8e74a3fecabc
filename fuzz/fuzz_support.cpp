/*
 * Builds the fake board that fuzz harnesses run on and aborts the process when a saved file breaks
 * its shape. The builders supply matching settings as text and as a struct, the directories, the
 * drop file and a sample caller. SplitParts cuts one input into views that the harness copies into
 * files. After a run, the shape checks walk a file's bytes and end in Require, while the write
 * queries search the log that the fake file system keeps.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "text/fields.h"

namespace kst3x::fuzz {

// Aborting instead of returning a result lets the code after a call rely on the condition, as the
// shape checks below do before they cut or index.
void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// The flag is the first line and the other values follow by position. BoardSettings repeats the
// same values, so change both together.
std::string BoardSettingsText(std::string_view localCallsFlag) {
  std::string text(localCallsFlag);
  text +=
      "\r\n"
      "data\r\n"
      "node\r\n"
      "bulletins\\TOP10.BBS\r\n"
      "bulletins\\MSGS.BBS\r\n"
      "bulletins\\ULS.BBS\r\n"
      "bulletins\\DLS.BBS\r\n"
      "bulletins\\LAST10.BBS\r\n"
      "bulletins\\TIMES.BBS\r\n"
      "The Fuzz Board\r\n"
      "Call again soon!\r\n";
  return text;
}

Settings BoardSettings(std::string_view localCallsFlag) {
  Settings settings;
  settings.localCallsFlag = std::string(localCallsFlag);
  // The text names this directory "data"; the struct holds it with the trailing backslash, so a
  // file name can be appended directly.
  settings.dataDir = kDataDir;
  settings.dropFileDir = kNodeDir;
  settings.callersBulletin = "bulletins\\TOP10.BBS";
  settings.messageWritersBulletin = "bulletins\\MSGS.BBS";
  settings.uploadersBulletin = "bulletins\\ULS.BBS";
  settings.downloadersBulletin = "bulletins\\DLS.BBS";
  settings.lastTenBulletin = "bulletins\\LAST10.BBS";
  settings.callTimesBulletin = "bulletins\\TIMES.BBS";
  settings.footerLine1 = "The Fuzz Board";
  settings.footerLine2 = "Call again soon!";
  return settings;
}

void AddBoardDirectories(FakeFileSystem& fs) {
  fs.AddDirectory("data");
  fs.AddDirectory("node");
  fs.AddDirectory("bulletins");
}

void AddDropFile(FakeFileSystem& fs, std::string content) {
  fs.AddFile("node\\DOOR.SYS", std::move(content));
}

CallerRecord SampleCaller(std::string_view callTime) {
  CallerRecord caller;
  caller.name = FitLeft("JOHN SMITH", 25, kMiddleDot);
  caller.city = PadLeft("SPRINGFIELD, IL", 30, kMiddleDot);
  caller.totalCalls = PadLeft("42", 6);
  caller.totalUploads = PadLeft("7", 6);
  caller.totalDownloads = PadLeft("19", 6);
  caller.uploadKilobytes = PadLeft("350", 7);
  caller.downloadKilobytes = PadLeft("1200", 7);
  caller.totalMessages = PadLeft("12", 6);
  caller.baud = PadLeft("38400", 8);
  caller.callTime = PadLeft(callTime, 5);
  return caller;
}

// The views point into `data`, which must outlive them. N separators give N + 1 parts, so empty
// input still yields one empty part.
std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = rest.find(kFileSeparator);
    // When no separator is left, `at` is npos and substr takes the whole rest, so the last part is
    // stored before the loop ends.
    parts.push_back(rest.substr(0, at));
    if (at == std::string_view::npos) return parts;
    rest.remove_prefix(at + kFileSeparator.size());
  }
}

void RequireRankingFileShape(std::string_view content, const char* name) {
  constexpr std::size_t kLine = 71 + 2;
  // The exact size, 10 * 73 = 730 bytes, is settled first so that the cuts below stay in range:
  // the last line starts at 657 and its CR LF at 728.
  if (content.size() != 10 * kLine) {
    std::fprintf(stderr, "%s: %zu bytes\n", name, content.size());
    Require(false, "a ranking file holds ten 71-byte lines");
  }
  for (std::size_t at = 0; at < content.size(); at += kLine) {
    std::string_view line = content.substr(at, 71);
    Require(line.find_first_of("\r\n") == std::string_view::npos,
            "a ranking line holds no line-end byte");
    Require(content.substr(at + 71, 2) == "\r\n", "a ranking line ends with CR LF");
  }
}

void RequireCallTimeFileShape(std::string_view content) {
  int lines = 0;
  while (!content.empty()) {
    std::size_t end = content.find("\r\n");
    // This must precede the cuts: npos + 2 wraps round to 1, and the loop would go on in the
    // middle of a line.
    Require(end != std::string_view::npos, "every call-time line ends with CR LF");
    std::string_view line = content.substr(0, end);
    // `end` is the first CR LF, so a hit here is a lone byte: "5\r\r\n" leaves "5\r" and fails.
    Require(line.find_first_of("\r\n") == std::string_view::npos,
            "a call-time line holds no stray CR or LF");
    ++lines;
    if (lines <= 8) {
      // The length comes first because front() and back() need a non-empty line; " 0 " is the
      // shortest that passes.
      Require(line.size() >= 3, "a counter line is a number text");
      Require(line.front() == ' ' || line.front() == '-', "a counter starts with a blank or sign");
      Require(line.back() == ' ', "a counter ends with a blank");
    }
    content.remove_prefix(end + 2);
  }
  Require(lines == 9, "a call-time file holds nine lines");
}

namespace {

bool Logged(const FakeFileSystem& fs, const std::string& entry) {
  for (const std::string& logged : fs.log) {
    if (logged == entry) return true;
  }
  return false;
}

}  // namespace

bool WasReplaced(const FakeFileSystem& fs, const std::string& path) {
  // Log entries hold the key and not the path as given, and Logged compares whole strings, so the
  // path goes through Key first.
  return Logged(fs, "replace " + fs.Key(path));
}

bool WasCreated(const FakeFileSystem& fs, const std::string& path) {
  return Logged(fs, "create " + fs.Key(path));
}

bool WroteAnyFile(const FakeFileSystem& fs) {
  for (const std::string& logged : fs.log) {
    if (logged.starts_with("replace ") || logged.starts_with("create ")) return true;
  }
  return false;
}

}  // namespace kst3x::fuzz
