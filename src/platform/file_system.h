// The file-system role of the platform seam. Paths are spelled as the program
// and its settings spell them (DOS style, "\" or "/" as separators); each
// implementation decides how such a path maps onto its storage.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kst3x {

/// A file opened for reading: a stream of bytes.
class InputFile {
 public:
  virtual ~InputFile() = default;
  /// Reads up to `n` bytes into `buf`; returns 0 only at the end of the file.
  /// Throws Failure (reason, path) on an I/O error.
  virtual std::size_t Read(char* buf, std::size_t n) = 0;
};

/// What opening a file for reading gave. NotFound means the file, or a
/// directory on its way, does not exist; Error is every other failure.
enum class OpenStatus { Ok, NotFound, Error };

struct OpenResult {
  OpenStatus status = OpenStatus::Error;
  std::unique_ptr<InputFile> file;  // set when status is Ok
  std::string reason;               // "File not found", "Path not found" or the OS's reason
};

/// The reading part of the file system; code that only reads gets only this.
class FileReader {
 public:
  virtual ~FileReader() = default;
  /// Opens `path` for reading. Never throws for a missing or unopenable file.
  virtual OpenResult OpenForReading(const std::string& path) = 0;
};

/// Statistics files are flushed to disk and may never be rewritten in place;
/// bulletins are rewritten every call, are not flushed, and fall back to an
/// in-place rewrite when their directory takes no new file.
enum class FileRole { Statistics, Bulletin };

class FileSystem : public FileReader {
 public:
  /// Replaces the whole content of `path` (creating it if absent) so that the
  /// file holds either its old content or all of `content`, never a mix.
  /// Throws Failure naming `path` on any failure; the old file is then intact.
  virtual void ReplaceFile(const std::string& path, std::string_view content,
                           FileRole role) = 0;

  /// Creates `path` holding `content` only if no file of that name exists.
  /// Returns false, touching nothing, when one exists. Never leaves a partial
  /// file behind. Throws Failure naming `path` on any other failure.
  virtual bool CreateIfAbsent(const std::string& path, std::string_view content) = 0;
};

}  // namespace kst3x
