#include "platform/memory_input_file.h"

#include <algorithm>
#include <cstring>

namespace kst3x {

std::size_t MemoryInputFile::Read(char* buf, std::size_t n) {
  std::size_t take = std::min(n, content_.size() - pos_);
  std::memcpy(buf, content_.data() + pos_, take);
  pos_ += take;
  return take;
}

std::size_t MemoryInputFile::ReadAt(std::uint64_t offset, char* buf, std::size_t n) {
  if (offset >= content_.size()) return 0;
  std::size_t take = std::min<std::size_t>(n, content_.size() - offset);
  std::memcpy(buf, content_.data() + offset, take);
  return take;
}

std::size_t AppendedInputFile::Read(char* buf, std::size_t n) {
  std::size_t got = ReadAt(pos_, buf, n);
  pos_ += got;
  return got;
}

std::size_t AppendedInputFile::ReadAt(std::uint64_t offset, char* buf, std::size_t n) {
  if (offset < size_) {
    return file_->ReadAt(offset, buf,
                         static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset)));
  }
  std::uint64_t at = offset - size_;
  if (at >= tail_.size()) return 0;
  std::size_t take = std::min<std::size_t>(n, tail_.size() - static_cast<std::size_t>(at));
  std::memcpy(buf, tail_.data() + at, take);
  return take;
}

}  // namespace kst3x
