#include "support/fake_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/failure.h"
#include "text/fields.h"

namespace kst3x {

namespace {

std::string ParentOf(const std::string& key) {
  std::size_t slash = key.rfind('/');
  return slash == 0 ? "/" : key.substr(0, slash);
}

std::string NameOf(const std::string& key) {
  return key.substr(key.rfind('/') + 1);
}

std::string Child(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string Reason(int err) {
  return std::strerror(err);
}

// As on the real system: a temporary whose directory vanished is a path not found.
std::string CreateReason(int err) {
  return err == ENOENT ? kPathNotFound : Reason(err);
}

const char* kIsADirectory = "Is a directory";

// Removes a temporary however its replacement ends, an exception included,
// as the real file system's does.
struct TemporaryGuard {
  std::map<std::string, std::string>& files;
  std::string key;
  ~TemporaryGuard() { files.erase(key); }
};

}  // namespace

// The fake's answers to the resolver for a caller that must not change it.
class FakeFileSystem::Lookup : public NameLookup {
 public:
  explicit Lookup(const FakeFileSystem& fs) : fs_(fs) {}
  HostEntry Examine(const std::string& hostPath) override { return fs_.ExamineKey(hostPath); }
  HostListing List(const std::string& hostDir) override { return fs_.ListKey(hostDir); }

 private:
  const FakeFileSystem& fs_;
};

FakeFileSystem::FakeFileSystem() {
  directories.insert("/");
  AddDirectory(cwd);
}

std::string FakeFileSystem::Key(const std::string& path) const {
  std::string joined = path;
  std::replace(joined.begin(), joined.end(), '\\', '/');
  if (joined.empty() || joined[0] != '/') joined = cwd + "/" + joined;
  std::vector<std::string> parts;
  for (std::string& part : PathComponents(joined)) {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (part != ".") {
      parts.push_back(std::move(part));
    }
  }
  std::string key;
  for (const std::string& part : parts) key += "/" + part;
  return key.empty() ? "/" : key;
}

// Walks the path as the kernel does: every folder on the way must exist and
// be a folder, so "missing/.." is missing and "file/x" is not a directory.
HostEntry FakeFileSystem::ExamineKey(const std::string& hostPath) const {
  std::string at = !hostPath.empty() && hostPath[0] == '/' ? "/" : cwd;
  for (const std::string& part : PathComponents(hostPath)) {
    if (files.count(at)) return {HostEntry::NotADirectory, ""};
    if (!directories.count(at)) return {HostEntry::Missing, ""};
    if (part == "..") {
      at = ParentOf(at);
    } else if (part != ".") {
      at = Child(at, part);
    }
  }
  if (files.count(at)) return {HostEntry::File, ""};
  if (directories.count(at)) return {HostEntry::Directory, ""};
  return {HostEntry::Missing, ""};
}

HostListing FakeFileSystem::ListKey(const std::string& hostDir) const {
  HostListing listing;
  if (ExamineKey(hostDir.empty() ? "." : hostDir).kind != HostEntry::Directory) {
    listing.status = HostListing::Missing;
    return listing;
  }
  std::string dir = Key(hostDir);
  auto add = [&](const std::string& key) {
    if (key != "/" && ParentOf(key) == dir) listing.names.push_back(NameOf(key));
  };
  for (const auto& [key, content] : files) add(key);
  for (const std::string& key : directories) add(key);
  return listing;
}

HostEntry FakeFileSystem::Examine(const std::string& hostPath) {
  return ExamineKey(hostPath);
}

HostListing FakeFileSystem::List(const std::string& hostDir) {
  return ListKey(hostDir);
}

HostAccess FakeFileSystem::Access(const std::string& hostPath) {
  std::string key = Key(hostPath);
  HostAccess access;
  access.kind = files.count(key)         ? HostAccess::File
                : directories.count(key) ? HostAccess::Directory
                                         : HostAccess::Missing;
  access.fileWritable = access.kind == HostAccess::File && !readOnly.count(key);
  if (access.kind == HostAccess::File && devices.count(key)) access.kind = HostAccess::Special;
  access.folderWritable = directories.count(ParentOf(key)) && !readOnly.count(ParentOf(key));
  return access;
}

Resolution FakeFileSystem::ResolveHere(const std::string& path) const {
  Lookup lookup(*this);
  return ResolveDosPath(path, lookup);
}

// The key a resolved path is logged and stored under; a path that resolved to
// no place is logged as the program spelled it.
std::string FakeFileSystem::KeyOf(const Resolution& r, const std::string& path) const {
  return Key(r.hostPath.empty() ? path : r.hostPath);
}

void FakeFileSystem::AddDirectory(const std::string& path) {
  std::string key = Key(path);
  while (key != "/") {
    directories.insert(key);
    key = ParentOf(key);
  }
}

void FakeFileSystem::AddFile(const std::string& path, std::string content) {
  std::string key = Key(path);
  AddDirectory(ParentOf(key));
  files[key] = std::move(content);
}

bool FakeFileSystem::Exists(const std::string& path) const {
  Resolution r = ResolveHere(path);
  return r.kind == Resolution::Found && files.count(KeyOf(r, path)) > 0;
}

std::string FakeFileSystem::Content(const std::string& path) const {
  Resolution r = ResolveHere(path);
  auto it = files.find(KeyOf(r, path));
  return r.kind != Resolution::Found || it == files.end() ? std::string() : it->second;
}

int FakeFileSystem::OperationCount(FsOp op) const {
  auto it = operations_.find(op);
  return it == operations_.end() ? 0 : it->second;
}

int FakeFileSystem::Step(FsOp op, const std::string& key) {
  if (beforeOperation) beforeOperation(op, key);
  int count = ++operations_[op];
  for (const Fault& fault : faults) {
    if (fault.op == op && (count == fault.nth || (fault.persistent && count > fault.nth))) {
      ++faultsFired;
      return fault.error;
    }
  }
  return 0;
}

int FakeFileSystem::WriteStep(const std::string& key, std::string_view content) {
  int err = Step(FsOp::Write, key);
  if (err == ENOSPC) {
    files[key].append(content.substr(0, content.size() / 2));
  } else if (err == 0) {
    files[key].append(content);
  }
  return err;
}

void FakeFileSystem::RewriteInPlace(const std::string& key, std::string_view content,
                                    const std::string& path) {
  int err = Step(FsOp::Open, key);
  if (err != 0) throw Failure(err == ENOENT ? kFileNotFound : Reason(err), path);
  files[key].clear();
  err = WriteStep(key, content);
  if (err != 0) throw Failure(Reason(err), path);
}

OpenResult FakeFileSystem::OpenForReading(const std::string& path) {
  Resolution r = Resolve(path);
  std::string key = KeyOf(r, path);
  log.push_back("open " + key);
  OpenResult result;
  result.status = OpenStatus::Error;
  int err = Step(FsOp::Open, key);
  if (r.kind == Resolution::Unusable) {
    result.reason = r.reason;
  } else if (err != 0 && err != ENOENT) {
    // A failing disk fails an open whether or not the file is there.
    result.reason = Reason(err);
  } else if (r.kind != Resolution::Found) {
    result.status = OpenStatus::NotFound;
    result.reason = r.kind == Resolution::FileMissing ? kFileNotFound : kPathNotFound;
  } else if (err == ENOENT) {
    result.status = OpenStatus::NotFound;
    result.reason = kFileNotFound;
  } else if (directories.count(key)) {
    result.reason = kIsADirectory;
  } else {
    result.status = OpenStatus::Ok;
    result.file = std::make_unique<MemoryInputFile>(files[key]);
  }
  return result;
}

FileFacts FakeFileSystem::Facts(const std::string& path) {
  Resolution r = Resolve(path);
  std::string key = KeyOf(r, path);
  log.push_back("facts " + key);
  FileFacts facts;
  if (r.kind == Resolution::Unusable) {
    facts.reason = r.reason;
  } else if (r.kind != Resolution::Found) {
    facts.status = OpenStatus::NotFound;
    facts.reason = r.kind == Resolution::FileMissing ? kFileNotFound : kPathNotFound;
  } else {
    auto it = modified.find(key);
    facts.status = OpenStatus::Ok;
    facts.modified = it == modified.end() ? 0 : it->second;
    facts.where = key;
  }
  return facts;
}

Written FakeFileSystem::ReplaceFile(const std::string& path, FileContent pieces, FileRole role) {
  std::string content = pieces.Gather();
  pieces.CloseInputs();
  Resolution r = Resolve(path);
  std::string key = KeyOf(r, path);
  log.push_back("replace " + key);
  if (r.kind == Resolution::Unusable) throw Failure(r.reason, path);
  if (r.kind == Resolution::PathMissing) throw Failure(kPathNotFound, path);
  if (directories.count(key)) throw Failure(kIsADirectory, path);
  if (devices.count(key)) {
    files[key] = content;
    return Written::Device;
  }
  bool existed = r.kind == Resolution::Found;
  std::string temp = key + kTemporarySuffix;
  int err = Step(FsOp::Create, temp);
  if (err == 0 && readOnly.count(ParentOf(key))) err = EACCES;
  if (err == EACCES) {
    if (role == FileRole::Statistics) throw Failure(Reason(err) + kDirectoryMustBeWritable, path);
    if (existed && !readOnly.count(key)) {
      RewriteInPlace(key, content, path);
      return Written::File;
    }
  }
  if (err != 0) throw Failure(CreateReason(err), path);
  TemporaryGuard guard{files, temp};
  files[temp].clear();
  err = WriteStep(temp, content);
  if (err == 0 && role == FileRole::Statistics) err = Step(FsOp::Flush, temp);
  if (err == 0) err = Step(FsOp::Rename, key);
  if (err == 0) files[key] = files[temp];
  if (err != 0) throw Failure(Reason(err), path);
  if (role == FileRole::Statistics) renamedIn_.insert(ParentOf(key));
  return Written::File;
}

bool FakeFileSystem::CreateIfAbsent(const std::string& path, std::string_view content) {
  Resolution r = Resolve(path);
  std::string key = KeyOf(r, path);
  log.push_back("create " + key);
  if (r.kind == Resolution::Unusable) throw Failure(r.reason, path);
  if (r.kind == Resolution::PathMissing) throw Failure(kPathNotFound, path);
  if (r.kind == Resolution::Found) return false;
  std::string temp = key + kTemporarySuffix;
  int err = Step(FsOp::Create, temp);
  if (err == 0 && readOnly.count(ParentOf(key))) err = EACCES;
  if (err != 0) throw Failure(CreateReason(err), path);
  TemporaryGuard guard{files, temp};
  files[temp].clear();
  err = WriteStep(temp, content);
  if (err == 0) err = Step(FsOp::Flush, temp);
  if (err == 0) err = Step(FsOp::Link, key);
  // A file that appeared meanwhile wins, as an exclusive link leaves it alone.
  bool placed = err == 0 && !files.count(key) && !directories.count(key);
  if (placed) files[key] = files[temp];
  if (err != 0) throw Failure(Reason(err), path);
  if (placed) renamedIn_.insert(ParentOf(key));
  return placed;
}

void FakeFileSystem::FlushStatisticsFolders(DirectoryLock* held) {
  std::string locked;
  // Its own lookup, not one a wrapper counts: the flush is not a step to fail.
  if (held != nullptr) locked = KeyOf(ResolveDosPath(held->Folder(), *this), held->Folder());
  for (const std::string& key : renamedIn_) {
    bool through = key == locked && held->FlushFolder();
    log.push_back("flush folder " + key + (through ? " through the lock" : ""));
  }
  renamedIn_.clear();
}

void FakeConsole::PrintLine(std::string_view text) {
  out.append(text);
  out += '\n';
  events.push_back({ConsoleEvent::Line, std::string(text)});
}

void FakeConsole::PrintJoinedLine(std::string_view head, std::string_view tail) {
  PrintLine(std::string(head) + std::string(tail));
}

void FakeConsole::Print(std::string_view text) {
  out.append(text);
  events.push_back({ConsoleEvent::Text, std::string(text)});
}

void FakeConsole::ClearScreen() {
  events.push_back({ConsoleEvent::Clear, ""});
}

void FakeConsole::Flush() {
  events.push_back({ConsoleEvent::Flush, ""});
}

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

ClockReading FakeClock::Now() {
  ++reads;
  return reading;
}

namespace {

class FakeDirectoryLock : public DirectoryLock {
 public:
  FakeDirectoryLock(std::vector<std::string>* log, std::string path)
      : log_(log), path_(std::move(path)) {}
  ~FakeDirectoryLock() override {
    if (log_) log_->push_back("unlock " + path_);
  }
  const std::string& Folder() const override { return path_; }
  bool FlushFolder() override { return true; }

 private:
  std::vector<std::string>* log_;
  std::string path_;
};

}  // namespace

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
