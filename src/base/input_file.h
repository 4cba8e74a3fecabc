// A file opened for reading, as every floor sees it: a stream of bytes that
// the platform layer opens and the readers above consume.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kst3x {

/// A file opened for reading: a stream of bytes.
class InputFile {
 public:
  virtual ~InputFile() = default;
  /// Reads up to `n` bytes into `buf`; returns 0 only at the end of the file.
  /// Throws Failure (reason, path) on an I/O error.
  virtual std::size_t Read(char* buf, std::size_t n) = 0;
  /// Reads up to `n` bytes from byte `offset` into `buf`, apart from and
  /// without moving the position Read goes on from; returns 0 only at the
  /// end. Throws Failure (reason, path) on an I/O error.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) = 0;
};

}  // namespace kst3x
