// A file opened for reading whose bytes are held in memory: what a dry run
// reads back of the files it wrote, and what an in-memory file system or a
// reader given text directly serves.
#pragma once

#include <cstddef>
#include <cstdint>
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

}  // namespace kst3x
