/*
 * Keeps a whole file system in maps, and records what a program does to it and to the console,
 * clock and directory locks. A call on FakeFileSystem goes through policy_, which works out the
 * steps, then steps_, which counts them and can make them fail, and ends in Map, which changes the
 * maps. Tests fill and inspect the same maps through AddFile, Exists and Content, which bypass
 * those layers and so are neither counted nor made to fail. Paths become absolute keys with
 * forward slashes before they are stored or logged.
 */
#include "support/fake_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/failure.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// Expects an absolute key: "/A/B" gives "/A" and "/A" gives "/". The root is its own parent, so a
// loop that climbs with this needs its own stop at "/".
std::string ParentOf(const std::string& key) {
  std::size_t slash = key.rfind('/');
  return slash == 0 ? "/" : key.substr(0, slash);
}

std::string NameOf(const std::string& key) {
  return key.substr(key.rfind('/') + 1);
}

// The root already ends in a slash, so it is handled apart; otherwise the key would be "//name",
// which matches nothing in the maps.
std::string Child(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

const char* kIsADirectory = "Is a directory";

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

// The primitives over the maps. The map has no links and no owners; a
// folder in `readOnly` takes no new file, a key in `devices` is Special.
class FakeFileSystem::Map : public HostSystem {
 public:
  explicit Map(FakeFileSystem& fs) : fs_(fs) {}

  HostEntry Examine(const std::string& hostPath) override { return fs_.ExamineKey(hostPath); }
  HostListing List(const std::string& hostDir) override { return fs_.ListKey(hostDir); }
  // Only a file used as a folder gives kPathNotFound; a missing folder on the way counts as
  // Missing and gives kFileNotFound. A folder gets just a reason and keeps the status that
  // OpenResult starts with.
  OpenResult Open(const std::string& hostPath, const std::string&) override {
    OpenResult result;
    HostEntry entry = fs_.ExamineKey(hostPath);
    if (entry.kind == HostEntry::File) {
      result.status = OpenStatus::Ok;
      result.file = std::make_unique<MemoryInputFile>(fs_.files[fs_.Key(hostPath)]);
    } else if (entry.kind == HostEntry::Directory) {
      result.reason = kIsADirectory;
    } else {
      result.status = OpenStatus::NotFound;
      result.reason = entry.kind == HostEntry::NotADirectory ? kPathNotFound : kFileNotFound;
    }
    return result;
  }
  // Folders have facts too. A key with no entry in `modified` reports time 0, and the key itself
  // serves as the file's place.
  FileFacts Facts(const std::string& hostPath) override {
    FileFacts facts;
    std::string key = fs_.Key(hostPath);
    if (!fs_.files.count(key) && !fs_.directories.count(key)) {
      facts.status = OpenStatus::NotFound;
      facts.reason = kFileNotFound;
      return facts;
    }
    auto it = fs_.modified.find(key);
    facts.status = OpenStatus::Ok;
    facts.modified = it == fs_.modified.end() ? 0 : it->second;
    facts.where = key;
    return facts;
  }
  HostAccess Access(const std::string& hostPath) override {
    std::string key = fs_.Key(hostPath);
    HostAccess access;
    access.kind = fs_.files.count(key)         ? HostAccess::File
                  : fs_.directories.count(key) ? HostAccess::Directory
                                               : HostAccess::Missing;
    // Worked out while the kind is still File. After the change to Special below, a device could
    // never count as writable.
    access.fileWritable = access.kind == HostAccess::File && !fs_.readOnly.count(key);
    if (access.kind == HostAccess::File && fs_.devices.count(key)) {
      access.kind = HostAccess::Special;
    }
    // The parent has to exist as a folder and not be in `readOnly`; whether the file itself exists
    // plays no part.
    access.folderWritable =
        fs_.directories.count(ParentOf(key)) && !fs_.readOnly.count(ParentOf(key));
    return access;
  }
  RunIdentity RunningAs() override { return fs_.identity; }
  // When nothing is stored under the key, the kind stays as WriteTarget starts it. Devices are
  // tested before files because a device may also have an entry in `files`, and it must not pass
  // for an ordinary one.
  WriteTarget FindWriteTarget(const std::string& hostPath, const std::string&) override {
    std::string key = fs_.Key(hostPath);
    WriteTarget target;
    target.dir = ParentOf(key);
    target.name = NameOf(key);
    if (fs_.directories.count(key)) {
      target.kind = WriteTarget::Directory;
    } else if (fs_.devices.count(key)) {
      target.kind = WriteTarget::Special;
    } else if (fs_.files.count(key)) {
      target.kind = WriteTarget::File;
    }
    return target;
  }
  void ReleaseTarget(WriteTarget&) override {}
  // The new file is named after the target plus `tail` and must not exist yet. A read-only folder
  // is reported first, even when the name is taken, and `file` is set to kNoHandle up front so
  // that no failure leaves an old handle in it.
  HostResult Create(const WriteTarget& target, const std::string& tail, std::uint32_t,
                    HostHandle& file) override {
    file = kNoHandle;
    std::string key = Child(target.dir, target.name + tail);
    if (fs_.readOnly.count(target.dir)) return {HostResult::Refused, std::strerror(EACCES)};
    if (fs_.files.count(key) || fs_.directories.count(key)) {
      return {HostResult::Exists, std::strerror(EEXIST)};
    }
    if (!fs_.directories.count(target.dir)) return {HostResult::Failed, kPathNotFound};
    fs_.files[key].clear();
    return Opened(key, file);
  }
  // Empties the file at once, so the old content is lost even if no write follows. `readOnly` is
  // not looked at here; MayWrite answers that question.
  HostResult OpenInPlace(const WriteTarget& target, HostHandle& file) override {
    std::string key = Child(target.dir, target.name);
    fs_.files[key].clear();
    return Opened(key, file);
  }
  HostResult KeepOwner(HostHandle, const WriteTarget&) override { return {}; }
  HostResult Write(HostHandle file, std::string_view bytes) override {
    // Bytes go to the end, as there is no write position. A handle that was closed or never opened
    // makes at() throw std::out_of_range.
    fs_.files[open_.at(file)].append(bytes);
    return {};
  }
  HostResult Flush(HostHandle) override { return {}; }
  // The bytes stay in `unflushed` until flushed, and a flushed append tells
  // beforeAppendFlush in between, so a test may cut the power there.
  HostResult Append(const WriteTarget& target, std::string_view bytes, Durable durable) override {
    std::string key = Child(target.dir, target.name);
    // The refusals come before files[key] is touched, because indexing would create an empty file.
    // An existing file needs only itself to be writable; a new one needs a folder that is.
    bool there = fs_.files.count(key) != 0;
    if (fs_.directories.count(key)) return {HostResult::Failed, kIsADirectory};
    if (!there && !fs_.directories.count(target.dir)) return {HostResult::Failed, kPathNotFound};
    if (fs_.readOnly.count(key) || (!there && fs_.readOnly.count(target.dir))) {
      return {HostResult::Refused, std::strerror(EACCES)};
    }
    std::string& content = fs_.files[key];
    // emplace keeps an entry that is already there, so the length is the one before the first
    // unflushed append. With 100 bytes, unflushed appends of 20 and 30 leave the mark at 100, and
    // all 50 count as not yet on disk.
    fs_.unflushed.emplace(key, content.size());
    content.append(bytes);
    if (durable == Durable::Yes) {
      // The mark is still set while the hook runs, and stays if the hook throws, so a test can cut
      // the file back to its flushed length.
      if (fs_.beforeAppendFlush) fs_.beforeAppendFlush(key);
      fs_.unflushed.erase(key);
    }
    return {};
  }
  HostResult Close(HostHandle file) override {
    open_.erase(file);
    return {};
  }
  // Replaces whatever the target held. Its unflushed mark is dropped because that length belonged
  // to the old content. The file with the tail has to exist, since indexing a missing one would
  // give the target an empty text.
  HostResult Rename(const WriteTarget& target, const std::string& tail, FileRole) override {
    std::string temp = Child(target.dir, target.name + tail);
    fs_.files[Child(target.dir, target.name)] = fs_.files[temp];
    fs_.unflushed.erase(Child(target.dir, target.name));
    fs_.files.erase(temp);
    return {};
  }
  HostResult Link(const WriteTarget& target, const std::string& tail) override {
    std::string key = Child(target.dir, target.name);
    if (fs_.files.count(key) || fs_.directories.count(key)) {
      return {HostResult::Exists, std::strerror(EEXIST)};
    }
    // Both names get their own copy of the bytes, so unlike a real hard link, a later write
    // through one does not show in the other.
    fs_.files[key] = fs_.files[Child(target.dir, target.name + tail)];
    return {};
  }
  // If the target exists, the link fails, the file with the tail stays and the caller still has to
  // discard it.
  HostResult RenameExclusive(const WriteTarget& target, const std::string& tail) override {
    HostResult linked = Link(target, tail);
    if (linked.ok()) fs_.files.erase(Child(target.dir, target.name + tail));
    return linked;
  }
  HostResult Remove(const WriteTarget& target, const std::string& tail) override {
    Discard(target, tail);
    return {};
  }
  void Discard(const WriteTarget& target, const std::string& tail) override {
    fs_.files.erase(Child(target.dir, target.name + tail));
  }
  // Looks at the file's own key only; a read-only folder is caught in Create.
  bool MayWrite(const WriteTarget& target) override {
    return !fs_.readOnly.count(Child(target.dir, target.name));
  }
  void FlushFolder(const std::string& dir, DirectoryLock* held) override {
    std::string locked;
    // Its own lookup, not one a wrapper counts: the flush is not a step to fail.
    if (held != nullptr) locked = fs_.KeyOf(fs_.ResolveHere(held->Folder()), held->Folder());
    // Without a lock `locked` stays empty, and a folder's key is at least "/", so the comparison
    // fails before `held` is used.
    bool through = dir == locked && held->FlushFolder();
    fs_.log.push_back("flush folder " + dir + (through ? " through the lock" : ""));
  }
  // A fixed number makes anything built from it the same in every run.
  unsigned long ProcessId() override { return 4242; }

 private:
  // Numbers only go up, so a closed handle is never given out again and using it late fails rather
  // than reaching another file.
  HostResult Opened(const std::string& key, HostHandle& file) {
    file = ++last_;
    open_[file] = key;
    return {};
  }

  FakeFileSystem& fs_;
  HostHandle last_ = 0;
  std::map<HostHandle, std::string> open_;
};

// Each layer is built on the one before it. Members are initialized in the order the class
// declares them, not the order written here, so map_ has to be declared before steps_, and steps_
// before policy_, faults and faultsFired.
FakeFileSystem::FakeFileSystem()
    : map_(std::make_unique<Map>(*this)),
      steps_(std::make_unique<FaultyHost>(*map_)),
      policy_(std::make_unique<HostFileSystem>(*steps_)),
      faults(steps_->faults),
      faultsFired(steps_->faultsFired) {
  // The root goes in by hand because AddDirectory stops before it.
  directories.insert("/");
  AddDirectory(cwd);
  steps_->beforeOperation = [this](FsOp op, const std::string& hostPath) {
    // The hook is looked up at each operation, so a test may set or change it after construction.
    // It receives the key, not the path as the resolver spelled it.
    if (beforeOperation) beforeOperation(op, Key(hostPath));
  };
}

// Defined here because the member that owns a Map can only destroy it where Map is a complete
// type.
FakeFileSystem::~FakeFileSystem() = default;

HostSystem& FakeFileSystem::map() {
  return *map_;
}

// Works on the text alone and never asks whether anything exists. With "/X" as cwd,
// "DATA\..\NODE1" becomes "/X/NODE1" even if there is no DATA, and ".." at the root stays at the
// root.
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
    // `at` is checked before each step away from it, and the last place reached is checked after
    // the loop. An empty path takes no step and so examines cwd.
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
    // Only direct children are listed. The root is its own parent, so without the first test it
    // would list itself under an empty name.
    if (key != "/" && ParentOf(key) == dir) listing.names.push_back(NameOf(key));
  };
  for (const auto& [key, content] : files) add(key);
  for (const std::string& key : directories) add(key);
  return listing;
}

HostEntry FakeFileSystem::Examine(const std::string& hostPath) {
  return policy_->Examine(hostPath);
}

HostListing FakeFileSystem::List(const std::string& hostDir) {
  return policy_->List(hostDir);
}

HostAccess FakeFileSystem::Access(const std::string& hostPath) {
  return policy_->Access(hostPath);
}

RunIdentity FakeFileSystem::RunningAs() {
  return policy_->RunningAs();
}

Resolution FakeFileSystem::Locate(const std::string& path) {
  return policy_->Locate(path);
}

void FakeFileSystem::HoldsNodeLock(bool held) {
  // The base class and policy_ are separate FileSystem objects, so both have to be told or they
  // would disagree about the lock.
  FileSystem::HoldsNodeLock(held);
  policy_->HoldsNodeLock(held);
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
  // Adds the missing parents too, so that a walk by ExamineKey finds a folder at each level.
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

// True for files only; a folder that resolves gives false.
bool FakeFileSystem::Exists(const std::string& path) const {
  Resolution r = ResolveHere(path);
  return r.kind == Resolution::Found && files.count(KeyOf(r, path)) > 0;
}

// A missing file and an empty one both give "", so a test that must tell them apart needs Exists.
std::string FakeFileSystem::Content(const std::string& path) const {
  Resolution r = ResolveHere(path);
  auto it = files.find(KeyOf(r, path));
  return r.kind != Resolution::Found || it == files.end() ? std::string() : it->second;
}

int FakeFileSystem::OperationCount(FsOp op) const {
  return steps_->OperationCount(op);
}

OpenResult FakeFileSystem::OpenForReading(const std::string& path) {
  // Logged before the call, as in the other logging methods, so an attempt that fails or throws
  // still appears in the log.
  log.push_back("open " + KeyOf(ResolveHere(path), path));
  return policy_->OpenForReading(path);
}

// The map has no links: a file is known by its key, a missing one by its
// folder's key and its name in capitals. Not logged, like a stat.
std::string FakeFileSystem::Identity(const std::string& path) {
  Resolution r = ResolveHere(path);
  std::string key = KeyOf(r, path);
  if (r.kind == Resolution::Found) return devices.count(key) ? kSpecialFile : "file " + key;
  if (r.kind != Resolution::FileMissing) return "";
  std::size_t slash = key.rfind('/');
  // Capitals make two spellings of one missing name equal: "door.sys" and "DOOR.SYS" in folder
  // /X/NODE1 both give "in /X/NODE1 DOOR.SYS".
  return "in " + ParentOf(key) + " " + UpperAscii(key.substr(slash + 1));
}

FileFacts FakeFileSystem::Facts(const std::string& path) {
  log.push_back("facts " + KeyOf(ResolveHere(path), path));
  return policy_->Facts(path);
}

Written FakeFileSystem::ReplaceFile(const std::string& path, FileContent content, FileRole role) {
  log.push_back("replace " + KeyOf(ResolveHere(path), path));
  return policy_->ReplaceFile(path, std::move(content), role);
}

void FakeFileSystem::AppendToFile(const std::string& path, std::string_view bytes,
                                  Durable durable) {
  log.push_back("append " + KeyOf(ResolveHere(path), path));
  policy_->AppendToFile(path, bytes, durable);
}

bool FakeFileSystem::CreateIfAbsent(const std::string& path, std::string_view content) {
  log.push_back("create " + KeyOf(ResolveHere(path), path));
  return policy_->CreateIfAbsent(path, content);
}

// Not logged here, because Map::FlushFolder adds an entry for each folder it is asked to flush.
void FakeFileSystem::FlushStatisticsFolders(DirectoryLock* held) {
  policy_->FlushStatisticsFolders(held);
}

void FakeConsole::PrintLine(std::string_view text) {
  out.append(text);
  out += '\n';
  // `out` and `err` are collected apart, so only `events` shows how lines, errors, tones and
  // pauses followed one another.
  events.push_back({ConsoleEvent::Line, std::string(text)});
}

void FakeConsole::PrintJoinedLine(std::string_view head, std::string_view tail) {
  // Joined first so that it leaves one Line event, the same as a plain line.
  PrintLine(std::string(head) + std::string(tail));
}

void FakeConsole::Print(std::string_view text) {
  out.append(text);
  events.push_back({ConsoleEvent::Text, std::string(text)});
}

void FakeConsole::ClearScreen() {
  // `out` keeps its text, so a test still sees what was printed before the screen was cleared.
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
  // Counts the readings, so a test can tell how often the time was asked for.
  ++reads;
  return reading;
}

namespace {

class FakeDirectoryLock : public DirectoryLock {
 public:
  FakeDirectoryLock(std::vector<std::string>* log, std::string path)
      : log_(log), path_(std::move(path)) {}
  ~FakeDirectoryLock() override {
    // The entry is written when the lock is destroyed, so its place in the log shows when the lock
    // was let go. The log has to outlive the lock.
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
  // Attempts are recorded whatever their outcome, with the path and its limit at the same index in
  // the two lists. A failed attempt therefore logs "lock" with no "unlock" after it.
  locked.push_back(path);
  limits.push_back(limit);
  if (log) log->push_back("lock " + path);
  LockResult result;
  // `next` is not reset, so it decides all later attempts until a test changes it. Only Locked
  // hands over a lock, and only Failed names the lock file as well as a reason.
  result.status = next;
  if (next == LockStatus::Locked) result.lock = std::make_unique<FakeDirectoryLock>(log, path);
  if (next == LockStatus::Unavailable) result.reason = "No locks available";
  if (next == LockStatus::Failed) {
    result.reason = "Permission denied (the lock file belongs to root)";
    result.path = LockFilePath(path);
  }
  return result;
}

}  // namespace kst3x
