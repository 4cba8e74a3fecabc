#include "platform/dry_run_file_system.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/memory_input_file.h"
#include "text/fields.h"

namespace kst3x {

namespace {

// `file` read through as if `tail` had been appended to it.
std::unique_ptr<InputFile> WithAppended(std::unique_ptr<InputFile> file, const std::string& tail) {
  FileContent content;
  content.AddFrom(std::move(file), 0, std::numeric_limits<std::uint64_t>::max()).Add(tail);
  return std::make_unique<SharedView>(HeldContent::Hold(content));
}

OpenResult FromMemory(const std::shared_ptr<const HeldContent>& content,
                      const std::string* appended) {
  OpenResult result;
  result.status = OpenStatus::Ok;
  result.file = std::make_unique<SharedView>(content);
  if (appended) result.file = WithAppended(std::move(result.file), *appended);
  return result;
}

std::shared_ptr<const HeldContent> HeldBytes(std::string_view bytes) {
  FileContent content(bytes);
  return HeldContent::Hold(content);
}

// The whole of a small file the run made in memory.
std::string ReadAll(const HeldContent& content) {
  std::string all;
  char buffer[4096];
  for (std::size_t n; (n = content.ReadAt(all.size(), buffer, sizeof buffer)) > 0;) {
    all.append(buffer, n);
  }
  return all;
}

}  // namespace

DryRunFileSystem::DryRunFileSystem(FileSystem& real) : real_(real) {}

// Names match ignoring case wherever kst3x runs, so a file written in memory
// is found again by any spelling that leads to the same place.
std::string DryRunFileSystem::KeyOf(const std::string& hostPath) {
  return UpperAscii(hostPath);
}

Resolution DryRunFileSystem::Locate(const std::string& path) {
  Resolution where = real_.Locate(path);
  if (where.kind == Resolution::FileMissing && written_.count(KeyOf(where.hostPath))) {
    where.kind = Resolution::Found;
  }
  return where;
}

OpenResult DryRunFileSystem::OpenForReading(const std::string& path) {
  auto unplaced = unplaced_.find(path);
  if (unplaced != unplaced_.end()) return FromMemory(unplaced->second, nullptr);
  Resolution where = Locate(path);
  if (where.kind == Resolution::Found) {
    const std::string key = KeyOf(where.hostPath);
    auto appended = appended_.find(key);
    const std::string* after = appended == appended_.end() ? nullptr : &appended->second;
    auto kept = written_.find(key);
    if (kept != written_.end()) return FromMemory(kept->second, after);
    if (after) {
      OpenResult opened = real_.OpenForReading(path);
      if (opened.status == OpenStatus::Ok)
        opened.file = WithAppended(std::move(opened.file), *after);
      return opened;
    }
  }
  if (where.kind == Resolution::Unusable) {
    // The error of this look-up, not a second one that might find the
    // file missing on the disk where it lives in memory.
    OpenResult result;
    result.reason = where.reason;
    return result;
  }
  return real_.OpenForReading(path);
}

// The same decisions as a real replacement or creation makes, taken from what
// the path is and may be done with instead of from a failed system call.
std::string DryRunFileSystem::Forecast(const Resolution& where, FileRole role, bool creating) {
  if (where.kind == Resolution::Unusable) return where.reason;
  if (where.kind == Resolution::PathMissing) return kPathNotFound;
  HostAccess access = Access(where.hostPath);
  if (!access.refused.empty()) return access.refused;
  if (access.kind == HostAccess::Directory) return std::strerror(EISDIR);
  if (access.kind == HostAccess::Special) {
    // A device or pipe is written in place, never renamed over.
    return access.fileWritable ? "" : std::strerror(EACCES);
  }
  if (access.folderWritable) {
    // The temporary beside the file takes the file's name and a suffix.
    std::string_view name(where.hostPath);
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (name.size() + std::strlen(kTemporarySuffix) > kLongestEntryName)
      return std::strerror(ENAMETOOLONG);
    return "";
  }
  if (creating) return std::strerror(EACCES);
  if (role == FileRole::Statistics)
    return std::string(std::strerror(EACCES)) + kDirectoryMustBeWritable;
  // A bulletin whose folder takes no new file is rewritten in place.
  if (access.kind == HostAccess::File && access.fileWritable) return "";
  return std::strerror(EACCES);
}

void DryRunFileSystem::Keep(const std::string& path, const Resolution& where, Held content,
                            bool created, std::string failure) {
  std::size_t size = static_cast<std::size_t>(content->size());
  if (where.kind == Resolution::Found || where.kind == Resolution::FileMissing) {
    const std::string key = KeyOf(where.hostPath);
    written_[key] = std::move(content);
    appended_.erase(key);
  } else {
    unplaced_[path] = std::move(content);
  }
  writes_.push_back({path, created, size, std::move(failure)});
}

Written DryRunFileSystem::ReplaceFile(const std::string& path, FileContent pieces, FileRole role) {
  // Its pieces kept, not gathered: the rewrite of a large log costs no memory
  // and no read here. A piece of a file only borrowed is gathered now.
  Held content = HeldContent::Hold(pieces);
  if (!content) {
    content = HeldBytes(pieces.Gather());
    pieces.CloseInputs();
  }
  Resolution where = Locate(path);
  bool created = where.kind != Resolution::Found && !unplaced_.count(path);
  bool device =
      where.kind == Resolution::Found && Access(where.hostPath).kind == HostAccess::Special;
  Keep(path, where, std::move(content), created, Forecast(where, role, false));
  return device ? Written::Device : Written::File;
}

void DryRunFileSystem::AppendToFile(const std::string& path, std::string_view bytes, Durable) {
  Resolution where = Locate(path);
  std::string failure;
  if (where.kind == Resolution::Unusable) {
    failure = where.reason;
  } else if (where.kind == Resolution::PathMissing) {
    failure = kPathNotFound;
  } else {
    HostAccess access = Access(where.hostPath);
    if (!access.refused.empty()) {
      failure = access.refused;
    } else if (access.kind == HostAccess::Directory) {
      failure = std::strerror(EISDIR);
    } else if (access.kind == HostAccess::Special) {
      failure = kNotARegularFile;
    } else if (access.kind == HostAccess::File ? !access.fileWritable : !access.folderWritable) {
      failure = std::strerror(EACCES);
    }
  }
  const bool created = where.kind != Resolution::Found && !unplaced_.count(path);
  if (where.kind == Resolution::Found) {
    appended_[KeyOf(where.hostPath)].append(bytes);
  } else {
    // A file the run makes by its first append.
    std::string content;
    if (auto kept = unplaced_.find(path); kept != unplaced_.end()) {
      content = ReadAll(*kept->second);
    }
    content.append(bytes);
    Keep(path, where, HeldBytes(content), created, "");
    writes_.pop_back();
  }
  writes_.push_back({path, created, bytes.size(), std::move(failure), true});
}

bool DryRunFileSystem::CreateIfAbsent(const std::string& path, std::string_view content) {
  Resolution where = Locate(path);
  if (where.kind == Resolution::Found || unplaced_.count(path)) return false;
  Keep(path, where, HeldBytes(content), true, Forecast(where, FileRole::Statistics, true));
  return true;
}

// Paths are found through `real` (Locate); these two answer for the disk.
HostEntry DryRunFileSystem::Examine(const std::string& hostPath) {
  return real_.Examine(hostPath);
}

HostListing DryRunFileSystem::List(const std::string& hostDir) {
  return real_.List(hostDir);
}

// A file this run created in memory would be the run's own: writable, in a
// folder that took it.
HostAccess DryRunFileSystem::Access(const std::string& hostPath) {
  HostAccess access = real_.Access(hostPath);
  if (access.kind == HostAccess::Missing && written_.count(KeyOf(hostPath))) {
    access.kind = HostAccess::File;
    access.fileWritable = true;
  }
  return access;
}

LockResult NoLocker::LockDirectory(const std::string&, std::chrono::milliseconds) {
  LockResult result;
  result.status = LockStatus::Locked;
  return result;
}

}  // namespace kst3x
