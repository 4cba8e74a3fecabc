// A small, fixed 64-bit digest (FNV-1a) for telling one file's bytes from
// another's. It is no protection against someone who wants two files to look
// alike; it tells a host's new drop file from the one already counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kst3x {

class Fnv1a64 {
 public:
  /// Folds `bytes` into the digest, in order.
  void Add(std::string_view bytes);
  /// Folds one byte into the digest.
  void Add(unsigned char byte) {
    value_ ^= byte;
    value_ *= kPrime;
  }
  /// The digest of every byte added so far.
  std::uint64_t value() const { return value_; }

 private:
  static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
  static constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t value_ = kOffsetBasis;
};

/// `value` as 16 lower-case hexadecimal digits.
std::string HexDigits(std::uint64_t value);

}  // namespace kst3x
