/*
 * Passes each counted primitive through one gate, Fails, which records it and answers 0 or the
 * errno to fail with. On 0 the call goes on to the inner host; otherwise the failure is built here
 * in the form its caller expects: a status with a reason, a thrown Failure or a plain false.
 * Close, and with ENOSPC Write and Append, reach the inner host even when they fail. Files opened
 * for reading are wrapped so that their reads meet the same gate, and files opened for writing are
 * remembered by handle until closed, to give later steps a path.
 */
#include "support/faulty_host.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/failure.h"

namespace kst3x {

namespace {

std::string Reason(int err) {
  // Copied into a string at once, as a later strerror call may overwrite its buffer.
  return std::strerror(err);
}

HostResult Failed(int err) {
  return {HostResult::Failed, Reason(err)};
}

// What a failed creation says, as the real systems class their errors.
HostResult CreateFailed(int err) {
  if (err == EEXIST) return {HostResult::Exists, Reason(err)};
  if (err == EACCES || err == EPERM || err == EROFS) return {HostResult::Refused, Reason(err)};
  // A temporary whose directory vanished is, to DOS, a path that is not found.
  if (err == ENOENT) return {HostResult::Failed, kPathNotFound};
  return Failed(err);
}

// The tail extends the file name and is no path component of its own: name "a" with tail ".x"
// gives "a.x" in the target's folder. An empty tail gives the target itself.
std::string Joined(const WriteTarget& target, const std::string& tail) {
  return Join(target.dir, target.name + tail);
}

}  // namespace

const char* FsOpName(FsOp op) {
  switch (op) {
    case FsOp::Examine:
      return "examine";
    case FsOp::List:
      return "list";
    case FsOp::Open:
      return "open";
    case FsOp::Read:
      return "read";
    case FsOp::Facts:
      return "facts";
    case FsOp::Target:
      return "target";
    case FsOp::Create:
      return "create";
    case FsOp::OpenInPlace:
      return "open in place";
    case FsOp::Keep:
      return "keep owner";
    case FsOp::Write:
      return "write";
    case FsOp::Flush:
      return "flush";
    case FsOp::Close:
      return "close";
    case FsOp::Rename:
      return "rename";
    case FsOp::Link:
      return "link";
    case FsOp::RenameExclusive:
      return "exclusive rename";
    case FsOp::Remove:
      return "remove";
    case FsOp::MayWrite:
      return "may write";
    case FsOp::Append:
      return "append";
  }
  // Reached only by a value outside the enum. With no default above, a compiler that checks enum
  // switches can report a new kind left without a name.
  return "?";
}

bool IsWriting(FsOp op) {
  switch (op) {
    case FsOp::Examine:
    case FsOp::List:
    case FsOp::Open:
    case FsOp::Read:
    case FsOp::Facts:
    case FsOp::Target:
    case FsOp::MayWrite:
      return false;
    // A kind not listed above counts as writing, so a new primitive that only reads must be added
    // to the list.
    default:
      return true;
  }
}

// A file of the inner host whose every read is counted.
class FaultyHost::File : public InputFile {
 public:
  // Keeps a reference to the wrapper, which must therefore outlive the file. `hostPath` goes into
  // the call record, `path` into the Failure a read throws.
  File(FaultyHost& owner, std::unique_ptr<InputFile> inner, std::string hostPath, std::string path)
      : owner_(owner),
        inner_(std::move(inner)),
        hostPath_(std::move(hostPath)),
        path_(std::move(path)) {}
  std::size_t Read(char* buf, std::size_t n) override {
    if (int err = owner_.Fails(FsOp::Read, hostPath_)) throw Failure(Reason(err), path_);
    // Shortens the request, not the file: with a limit of 4, a request for 10 bytes asks the inner
    // file for 4, and each further call the reader makes is counted as another read.
    if (owner_.readLimit != 0) n = std::min(n, owner_.readLimit);
    return inner_->Read(buf, n);
  }
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) override {
    if (int err = owner_.Fails(FsOp::Read, hostPath_)) throw Failure(Reason(err), path_);
    if (owner_.readLimit != 0) n = std::min(n, owner_.readLimit);
    return inner_->ReadAt(offset, buf, n);
  }

 private:
  FaultyHost& owner_;
  std::unique_ptr<InputFile> inner_;
  std::string hostPath_;
  std::string path_;
};

void FaultyHost::FailAt(int nth, int err, bool fromThenOn) {
  // Replaces the previous setting, and nth 0 disarms it. Earlier calls still count: after 5 calls,
  // nth 7 hits the second one from now.
  nth_ = nth;
  err_ = err;
  fromThenOn_ = fromThenOn;
}

int FaultyHost::OperationCount(FsOp op) const {
  auto it = counts_.find(op);
  return it == counts_.end() ? 0 : it->second;
}

int FaultyHost::Fails(FsOp op, const std::string& path) {
  // Runs before the count goes up and the faults are searched, so a fault added here with nth =
  // OperationCount(op) + 1 hits this very step.
  if (beforeOperation) beforeOperation(op, path);
  int count = ++counts_[op];
  calls.push_back({op, path});
  int err = 0;
  // The first matching fault decides the errno. With nth 2, a plain fault matches only the second
  // primitive of its kind, a persistent one the third and later too.
  for (const Fault& fault : faults) {
    if (fault.op == op && (count == fault.nth || (fault.persistent && count > fault.nth))) {
      err = fault.error;
      break;
    }
  }
  // This call is already in the record, so the first has number 1. FailAt's fault applies only
  // where no fault by kind gave an error.
  int all = static_cast<int>(calls.size());
  if (err == 0 && nth_ > 0 && (all == nth_ || (fromThenOn_ && all > nth_))) err = err_;
  if (err != 0) {
    ++faultsFired;
    calls.back().failed = true;
  }
  return err;
}

std::string FaultyHost::PathOf(HostHandle file) const {
  auto it = open_.find(file);
  return it == open_.end() ? std::string() : it->second;
}

HostEntry FaultyHost::Examine(const std::string& hostPath) {
  int err = Fails(FsOp::Examine, hostPath);
  if (err == 0) return inner_.Examine(hostPath);
  if (err == ENOENT) return {HostEntry::Missing, ""};
  return {HostEntry::Error, Reason(err)};
}

HostListing FaultyHost::List(const std::string& hostDir) {
  int err = Fails(FsOp::List, hostDir);
  if (err == 0) return inner_.List(hostDir);
  HostListing listing;
  listing.status = err == ENOENT ? HostListing::Missing : HostListing::Error;
  listing.reason = Reason(err);
  return listing;
}

OpenResult FaultyHost::Open(const std::string& hostPath, const std::string& path) {
  int err = Fails(FsOp::Open, hostPath);
  if (err == 0) {
    OpenResult result = inner_.Open(hostPath, path);
    if (result.file) {
      // Only a file that was really opened is wrapped; a failure of the inner host's own passes
      // through unchanged.
      result.file = std::make_unique<File>(*this, std::move(result.file), hostPath, path);
    }
    return result;
  }
  OpenResult result;
  result.status = err == ENOENT ? OpenStatus::NotFound : OpenStatus::Error;
  result.reason = err == ENOENT ? kFileNotFound : Reason(err);
  return result;
}

FileFacts FaultyHost::Facts(const std::string& hostPath) {
  int err = Fails(FsOp::Facts, hostPath);
  if (err == 0) return inner_.Facts(hostPath);
  FileFacts facts;
  facts.status = err == ENOENT ? OpenStatus::NotFound : OpenStatus::Error;
  facts.reason = err == ENOENT ? kFileNotFound : Reason(err);
  return facts;
}

WriteTarget FaultyHost::FindWriteTarget(const std::string& hostPath, const std::string& path) {
  if (int err = Fails(FsOp::Target, hostPath)) {
    // A WriteTarget carries no status here, so the failure is thrown, naming the program path.
    throw Failure(err == ENOENT ? kPathNotFound : Reason(err), path);
  }
  return inner_.FindWriteTarget(hostPath, path);
}

HostResult FaultyHost::Create(const WriteTarget& target, const std::string& tail,
                              std::uint32_t mode, HostHandle& file) {
  std::string at = Joined(target, tail);
  if (int err = Fails(FsOp::Create, at)) {
    file = kNoHandle;
    return CreateFailed(err);
  }
  HostResult created = inner_.Create(target, tail, mode, file);
  // Remembered only on success, so that writes, flushes and the close, which get just the handle,
  // can be recorded under this path.
  if (created.ok()) open_[file] = at;
  return created;
}

HostResult FaultyHost::OpenInPlace(const WriteTarget& target, HostHandle& file) {
  std::string at = Joined(target, "");
  if (int err = Fails(FsOp::OpenInPlace, at)) {
    file = kNoHandle;
    return {HostResult::Failed, err == ENOENT ? kFileNotFound : Reason(err)};
  }
  HostResult opened = inner_.OpenInPlace(target, file);
  if (opened.ok()) open_[file] = at;
  return opened;
}

HostResult FaultyHost::KeepOwner(HostHandle file, const WriteTarget& target) {
  if (int err = Fails(FsOp::Keep, PathOf(file))) return Failed(err);
  return inner_.KeepOwner(file, target);
}

HostResult FaultyHost::Write(HostHandle file, std::string_view bytes) {
  int err = Fails(FsOp::Write, PathOf(file));
  if (err == 0) return inner_.Write(file, bytes);
  // A full disk leaves part of the data behind: of 7 bytes, 3 are passed on. This inner write is
  // not counted, and its result is dropped because the step fails anyway.
  if (err == ENOSPC) inner_.Write(file, bytes.substr(0, bytes.size() / 2));
  return Failed(err);
}

HostResult FaultyHost::Append(const WriteTarget& target, std::string_view bytes, Durable durable) {
  int err = Fails(FsOp::Append, Joined(target, ""));
  if (err == 0) return inner_.Append(target, bytes, durable);
  if (err == ENOSPC) inner_.Append(target, bytes.substr(0, bytes.size() / 2), Durable::No);
  // Only EACCES counts as refused here, while a creation also classes EPERM and EROFS so.
  return err == EACCES ? HostResult{HostResult::Refused, Reason(err)} : Failed(err);
}

HostResult FaultyHost::Flush(HostHandle file) {
  if (int err = Fails(FsOp::Flush, PathOf(file))) return Failed(err);
  return inner_.Flush(file);
}

// A failed close has closed the file all the same, as close() does.
HostResult FaultyHost::Close(HostHandle file) {
  int err = Fails(FsOp::Close, PathOf(file));
  // Forgotten after Fails has looked up the path, so that a handle value given out again does not
  // carry the old name.
  open_.erase(file);
  HostResult closed = inner_.Close(file);
  return err != 0 ? Failed(err) : closed;
}

HostResult FaultyHost::Rename(const WriteTarget& target, const std::string& tail, FileRole role) {
  // Recorded under the final name, not the temporary's; Remove, by contrast, records the name with
  // its tail.
  if (int err = Fails(FsOp::Rename, Joined(target, ""))) return Failed(err);
  return inner_.Rename(target, tail, role);
}

HostResult FaultyHost::Link(const WriteTarget& target, const std::string& tail) {
  if (int err = Fails(FsOp::Link, Joined(target, ""))) {
    return err == EEXIST ? HostResult{HostResult::Exists, Reason(err)} : Failed(err);
  }
  return inner_.Link(target, tail);
}

HostResult FaultyHost::RenameExclusive(const WriteTarget& target, const std::string& tail) {
  if (int err = Fails(FsOp::RenameExclusive, Joined(target, ""))) {
    return err == EEXIST ? HostResult{HostResult::Exists, Reason(err)} : Failed(err);
  }
  return inner_.RenameExclusive(target, tail);
}

HostResult FaultyHost::Remove(const WriteTarget& target, const std::string& tail) {
  if (int err = Fails(FsOp::Remove, Joined(target, tail))) return Failed(err);
  return inner_.Remove(target, tail);
}

bool FaultyHost::MayWrite(const WriteTarget& target) {
  // The answer has no room for a reason, so any errno simply becomes "no".
  if (Fails(FsOp::MayWrite, Joined(target, ""))) return false;
  return inner_.MayWrite(target);
}

}  // namespace kst3x
