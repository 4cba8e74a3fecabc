// The one exception that stops a run. It carries what failed and the path the
// program was working on, and travels unchanged to the run's top, which prints
// it and exits with kExitFailure.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace kst3x {

class Failure : public std::runtime_error {
 public:
  /// `reason` names the failure ("File not found"); `path` is the path as the
  /// program spells it (never a temporary name), or empty when none applies.
  /// what() is "REASON: PATH", a path beyond kLongestPath cut as above.
  Failure(std::string reason, std::string path);

  const std::string& reason() const { return reason_; }
  const std::string& path() const { return path_; }

 private:
  std::string reason_;
  std::string path_;
};

/// The longest path the system takes (Linux's PATH_MAX). A failure names a
/// longer path by its first kNamedPathBytes bytes and "...".
inline constexpr std::size_t kLongestPath = 4096;
inline constexpr std::size_t kNamedPathBytes = 200;

/// The standard reasons, spelled once.
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kPathNotFound = "Path not found";
inline constexpr const char* kInputPastEnd = "Input past end of file";

}  // namespace kst3x
