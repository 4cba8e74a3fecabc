// A file opened for reading whose bytes are held in memory: what a dry run
// reads back of the files it wrote, and what an in-memory file system or a
// reader given text directly serves; and a file with bytes held in memory
// after its end, what a dry run reads back of a file it appended to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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

/// `file`, then `tail`: the file read through as if `tail` had been appended.
class AppendedInputFile : public InputFile {
 public:
  AppendedInputFile(std::unique_ptr<InputFile> file, std::string tail)
      : file_(std::move(file)), size_(SizeOfFile(*file_)), tail_(std::move(tail)) {}
  std::size_t Read(char* buf, std::size_t n) override;
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) override;

 private:
  std::unique_ptr<InputFile> file_;
  std::uint64_t size_;
  std::string tail_;
  std::uint64_t pos_ = 0;
};

}  // namespace kst3x
