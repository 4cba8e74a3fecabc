/*
 * Forwards file operations to a wrapped file system, first entering each counted one in `calls`,
 * whose length is the operation number a planned fault is compared with. Fails does both the
 * recording and the deciding; the counted methods ask it first and, on a yes, turn err_ into their
 * own form of failure without asking the inner system. Files it opens are wrapped as well, so
 * their reads join the same count. Name lookups of the inner system come back here from
 * construction to destruction, so the inner system must outlive the wrapper.
 */
#include "support/faulty_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace kst3x {

const char* FsCallName(FsCall kind) {
  switch (kind) {
    case FsCall::Examine:
      return "examine";
    case FsCall::List:
      return "list";
    case FsCall::Open:
      return "open";
    case FsCall::Read:
      return "read";
    case FsCall::Replace:
      return "replace";
    case FsCall::Create:
      return "create";
    case FsCall::Facts:
      return "facts";
  }
  return "?";
}

// A file of the inner file system whose every read is counted.
class FaultyFileSystem::File : public InputFile {
 public:
  File(FaultyFileSystem& owner, std::unique_ptr<InputFile> inner, std::string path)
      : owner_(owner), inner_(std::move(inner)), path_(std::move(path)) {}
  std::size_t Read(char* buf, std::size_t n) override {
    if (owner_.Fails(FsCall::Read, path_)) throw Failure(owner_.Reason(), path_);
    // Shortens the request, not the result: with readLimit 4, a request for 10 bytes asks the
    // inner file for 4. The caller then needs more reads, and each is an operation of its own, so
    // changing the limit shifts the numbers of later operations.
    if (owner_.readLimit != 0) n = std::min(n, owner_.readLimit);
    return inner_->Read(buf, n);
  }
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) override {
    if (owner_.Fails(FsCall::Read, path_)) throw Failure(owner_.Reason(), path_);
    if (owner_.readLimit != 0) n = std::min(n, owner_.readLimit);
    return inner_->ReadAt(offset, buf, n);
  }

 private:
  FaultyFileSystem& owner_;
  std::unique_ptr<InputFile> inner_;
  std::string path_;
};

FaultyFileSystem::FaultyFileSystem(FileSystem& inner) : inner_(inner) {
  inner_.ResolveThrough(*this);
}

FaultyFileSystem::~FaultyFileSystem() {
  // Without this the inner system would go on looking names up through a destroyed object.
  inner_.ResolveThrough(inner_);
}

void FaultyFileSystem::ResolveThrough(NameLookup& lookup) {
  inner_.ResolveThrough(lookup);
}

void FaultyFileSystem::HoldsNodeLock(bool held) {
  inner_.HoldsNodeLock(held);
}

void FaultyFileSystem::FailAt(int nth, int err, bool fromThenOn) {
  // Leaves `calls` as it is, so operations already recorded count towards nth: with five recorded,
  // nth 6 hits the next one.
  nth_ = nth;
  err_ = err;
  fromThenOn_ = fromThenOn;
}

bool FaultyFileSystem::Fails(FsCall kind, const std::string& path) {
  // Recorded before the comparison, so the first operation has number 1. With nth_ 3, operation 3
  // fails, and 4, 5 and so on fail too when fromThenOn_ is set.
  calls.push_back({kind, path});
  int count = static_cast<int>(calls.size());
  bool fails = nth_ > 0 && (count == nth_ || (fromThenOn_ && count > nth_));
  calls.back().failed = fails;
  return fails;
}

std::string FaultyFileSystem::Reason() const {
  return std::strerror(err_);
}

OpenResult FaultyFileSystem::OpenForReading(const std::string& path) {
  if (!Fails(FsCall::Open, path)) {
    OpenResult result = inner_.OpenForReading(path);
    // A result without a file passes through unwrapped. The wrapped file refers back to this
    // object and must not outlive it.
    if (result.file) result.file = std::make_unique<File>(*this, std::move(result.file), path);
    return result;
  }
  OpenResult result;
  result.status = err_ == ENOENT ? OpenStatus::NotFound : OpenStatus::Error;
  result.reason = err_ == ENOENT ? kFileNotFound : Reason();
  return result;
}

FileFacts FaultyFileSystem::Facts(const std::string& path) {
  if (!Fails(FsCall::Facts, path)) return inner_.Facts(path);
  FileFacts facts;
  facts.status = err_ == ENOENT ? OpenStatus::NotFound : OpenStatus::Error;
  facts.reason = err_ == ENOENT ? kFileNotFound : Reason();
  return facts;
}

Written FaultyFileSystem::ReplaceFile(const std::string& path, FileContent content, FileRole role) {
  // Throws before the inner system is asked, so an existing file keeps its old content.
  if (Fails(FsCall::Replace, path)) throw Failure(Reason(), path);
  return inner_.ReplaceFile(path, std::move(content), role);
}

bool FaultyFileSystem::CreateIfAbsent(const std::string& path, std::string_view content) {
  if (Fails(FsCall::Create, path)) throw Failure(Reason(), path);
  return inner_.CreateIfAbsent(path, content);
}

HostEntry FaultyFileSystem::Examine(const std::string& hostPath) {
  if (!Fails(FsCall::Examine, hostPath)) return inner_.Examine(hostPath);
  if (err_ == ENOENT) return {HostEntry::Missing, ""};
  return {HostEntry::Error, Reason()};
}

HostListing FaultyFileSystem::List(const std::string& hostDir) {
  if (!Fails(FsCall::List, hostDir)) return inner_.List(hostDir);
  HostListing listing;
  listing.status = err_ == ENOENT ? HostListing::Missing : HostListing::Error;
  listing.reason = Reason();
  return listing;
}

}  // namespace kst3x
