/*
 * Stands in for the platform in memory, so a test can set up state, run code against it and
 * inspect the result. The file operations turn the program's path into a key, log the attempt and
 * only then look for a reason to refuse, so refused calls show in the log too. Files and
 * directories are kept apart, and a write needs its parent among the directories. Console output,
 * tones and pauses share one event list, which preserves their order across roles.
 */
#include "platform/fake_platform.h"

#include <algorithm>
#include <cstring>

#include "run/failure.h"

namespace kst3x {

namespace {

class StringInputFile : public InputFile {
 public:
  explicit StringInputFile(std::string content) : content_(std::move(content)) {}
  std::size_t Read(char* buf, std::size_t n) override {
    // pos_ never passes the end, so the subtraction cannot wrap; at the end it gives 0, which
    // callers take as end of file.
    std::size_t take = std::min(n, content_.size() - pos_);
    std::memcpy(buf, content_.data() + pos_, take);
    pos_ += take;
    return take;
  }

 private:
  std::string content_;
  std::size_t pos_ = 0;
};

// Expects a key as Key makes it: "/board/a.txt" gives "/board", and "/board" gives "/". The root
// is its own parent.
std::string ParentOf(const std::string& key) {
  std::size_t slash = key.rfind('/');
  return slash == 0 ? "/" : key.substr(0, slash);
}

}  // namespace

FakeFileSystem::FakeFileSystem() {
  // The root is inserted by hand because AddDirectory stops before reaching it. A test that
  // changes cwd later must add that directory itself.
  directories.insert("/");
  AddDirectory(cwd);
}

// Resolves the path by text alone and keeps its case. With cwd "/board", "..\x\.\A.TXT" joins to
// "/board/../x/./A.TXT"; ".." drops "board" and "." is skipped, leaving "/x/A.TXT". A ".." at the
// root has no effect.
std::string FakeFileSystem::Key(const std::string& path) const {
  std::string joined = path;
  std::replace(joined.begin(), joined.end(), '\\', '/');
  if (joined.empty() || joined[0] != '/') joined = cwd + "/" + joined;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    std::string part = joined.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string key;
  for (const std::string& part : parts) key += "/" + part;
  return key.empty() ? "/" : key;
}

bool FakeFileSystem::ParentExists(const std::string& key) const {
  return directories.count(ParentOf(key)) > 0;
}

// Adds the missing ancestors as well, so ParentExists holds for anything placed below.
void FakeFileSystem::AddDirectory(const std::string& path) {
  std::string key = Key(path);
  while (key != "/") {
    directories.insert(key);
    key = ParentOf(key);
  }
}

// Setup leaves no log entry, so the log shows just what the tested code did. An existing file is
// overwritten.
void FakeFileSystem::AddFile(const std::string& path, std::string content) {
  std::string key = Key(path);
  AddDirectory(ParentOf(key));
  files[key] = std::move(content);
}

bool FakeFileSystem::Exists(const std::string& path) const { return files.count(Key(path)) > 0; }

std::string FakeFileSystem::Content(const std::string& path) const {
  auto it = files.find(Key(path));
  return it == files.end() ? std::string() : it->second;
}

OpenResult FakeFileSystem::OpenForReading(const std::string& path) {
  std::string key = Key(path);
  log.push_back("open " + key);
  OpenResult result;
  auto it = files.find(key);
  if (it != files.end()) {
    result.status = OpenStatus::Ok;
    // The reader gets its own copy, so replacing the file later does not change what an open
    // reader returns.
    result.file = std::make_unique<StringInputFile>(it->second);
  } else if (directories.count(key)) {
    result.status = OpenStatus::Error;
    result.reason = "Permission denied";
  } else {
    result.status = OpenStatus::NotFound;
    // A missing parent gives a different reason from a missing file in an existing directory.
    result.reason = ParentExists(key) ? kFileNotFound : kPathNotFound;
  }
  return result;
}

// Both checks come before the assignment, so a refused replacement leaves the old content.
// Failures carry the path as the caller spelled it, not the key.
void FakeFileSystem::ReplaceFile(const std::string& path, std::string_view content, FileRole) {
  std::string key = Key(path);
  log.push_back("replace " + key);
  if (!ParentExists(key)) throw Failure(kPathNotFound, path);
  if (directories.count(key)) throw Failure("Permission denied", path);
  files[key] = std::string(content);
}

bool FakeFileSystem::CreateIfAbsent(const std::string& path, std::string_view content) {
  std::string key = Key(path);
  log.push_back("create " + key);
  // An existing file is an answer, not a failure, so this is tested before the checks that throw.
  if (files.count(key)) return false;
  if (!ParentExists(key)) throw Failure(kPathNotFound, path);
  if (directories.count(key)) throw Failure("Permission denied", path);
  files[key] = std::string(content);
  return true;
}

void FakeConsole::PrintLine(std::string_view text) {
  out.append(text);
  out += '\n';
  // The event holds the text without the newline that out receives.
  events.push_back({ConsoleEvent::Line, std::string(text)});
}

void FakeConsole::Print(std::string_view text) {
  out.append(text);
  events.push_back({ConsoleEvent::Text, std::string(text)});
}

void FakeConsole::ClearScreen() { events.push_back({ConsoleEvent::Clear, ""}); }

void FakeConsole::Flush() { events.push_back({ConsoleEvent::Flush, ""}); }

void FakeConsole::PrintErrorLine(std::string_view text) {
  err.append(text);
  err += '\n';
  events.push_back({ConsoleEvent::ErrorLine, std::string(text)});
}

void FakeConsole::Tone(int hertz, double ticks) {
  ConsoleEvent e{ConsoleEvent::Tone, ""};
  e.hertz = hertz;
  e.ticks = ticks;
  events.push_back(e);
}

void FakeConsole::Pause(long steps) {
  ConsoleEvent e{ConsoleEvent::Pause, ""};
  e.steps = steps;
  events.push_back(e);
}

// Time stands still until a test changes reading; the count shows how often the clock was asked.
ClockReading FakeClock::Now() {
  ++reads;
  return reading;
}

namespace {

class FakeDirectoryLock : public DirectoryLock {
 public:
  FakeDirectoryLock(std::vector<std::string>* log, std::string path)
      : log_(log), path_(std::move(path)) {}
  // Writes through a borrowed pointer on release, so the log must outlive the lock.
  ~FakeDirectoryLock() override {
    if (log_) log_->push_back("unlock " + path_);
  }

 private:
  std::vector<std::string>* log_;
  std::string path_;
};

}  // namespace

// The request is recorded whatever the answer, and limit is noted but never waited for. Busy and
// NoDirectory come back with neither a lock nor a reason.
LockResult FakeLocker::LockDirectory(const std::string& path, std::chrono::milliseconds limit) {
  locked.push_back(path);
  limits.push_back(limit);
  if (log) log->push_back("lock " + path);
  LockResult result;
  result.status = next;
  if (next == LockStatus::Locked) result.lock = std::make_unique<FakeDirectoryLock>(log, path);
  if (next == LockStatus::Unavailable) result.reason = "No locks available";
  return result;
}

}  // namespace kst3x
