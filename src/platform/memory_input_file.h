// A file opened for reading whose bytes are held in memory: what a dry run
// reads back of the files it wrote, and what an in-memory file system or a
// reader given text directly serves; and a content of pieces, what a dry run
// reads back of a file it replaced or appended to, without holding the
// stretches of files in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kst3x {

class MemoryInputFile : public InputFile {
 public:
  /// Serves `content` from its start.
  explicit MemoryInputFile(std::string content) : content_(std::move(content)) {}
  std::size_t Read(char* buf, std::size_t n) override;
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) override;

 private:
  std::string content_;
  std::size_t pos_ = 0;
};

/// A FileContent's pieces, readable again and again: its bytes copied, the
/// files it was handed kept open and read only when asked, so a content of
/// a large file's stretches costs no memory.
class HeldContent {
 public:
  /// Keeps `content`'s pieces and takes its files; null, and `content`
  /// untouched, when a piece is of a file the content only borrows.
  static std::shared_ptr<const HeldContent> Hold(FileContent& content);
  std::uint64_t size() const { return size_; }
  /// As InputFile::ReadAt.
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) const;

 private:
  struct Piece {
    std::string bytes;
    InputFile* input = nullptr;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };
  std::vector<Piece> pieces_;
  std::vector<std::unique_ptr<InputFile>> files_;
  std::uint64_t size_ = 0;
};

/// A held content read from its start, with a position of its own.
class SharedView : public InputFile {
 public:
  explicit SharedView(std::shared_ptr<const HeldContent> content) : content_(std::move(content)) {}
  std::size_t Read(char* buf, std::size_t n) override {
    std::size_t got = content_->ReadAt(pos_, buf, n);
    pos_ += got;
    return got;
  }
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) override {
    return content_->ReadAt(offset, buf, n);
  }

 private:
  std::shared_ptr<const HeldContent> content_;
  std::uint64_t pos_ = 0;
};

}  // namespace kst3x
