/*
 * Serves reads from a held string, cutting each request to the bytes that remain.
 */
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
  // Without this check an offset past the end would wrap the subtraction below to a huge count.
  if (offset >= content_.size()) return 0;
  std::size_t take = std::min<std::size_t>(n, content_.size() - offset);
  std::memcpy(buf, content_.data() + offset, take);
  return take;
}

}  // namespace kst3x
