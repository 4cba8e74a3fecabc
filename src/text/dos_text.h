// DOS text files. Reading accepts CR LF, a lone LF and a lone CR as line ends
// (hosts on Linux write LF-only files) and stops at Ctrl-Z. A line is read
// whole however long, but only as much of it as the caller asks for is kept,
// so memory stays bounded on absurd input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "base/input_file.h"

namespace kst3x {

/// One line as the reader delivers it.
struct TextLine {
  std::string kept;               // the first bytes of the line, as asked for
  std::size_t length = 0;         // the full length of the line
  std::size_t trimmedLength = 0;  // the full length without trailing spaces
  // The same for the line up to the KeepRule's stop byte (the whole line
  // without one), however little of it was kept.
  std::size_t valueTrimmedLength = 0;
  // Where the KeepRule's watched byte first stands before the stop byte,
  // however little of the line was kept; npos when it does not.
  std::size_t watchedAt = std::string::npos;
};

/// How much of a line to keep.
struct KeepRule {
  std::size_t maxBytes = std::numeric_limits<std::size_t>::max();
  int stopAt = -1;  // a byte value at which keeping stops (the settings' ';'); -1 for none
  int watch = -1;   // a byte value looked for before the stop byte, kept or not; -1 for none
};

/// How a file's lines ended, for diagnostics.
struct LineEndCounts {
  std::size_t crlf = 0;
  std::size_t lf = 0;
  std::size_t cr = 0;
  std::size_t none = 0;  // a last line ended by the end of the file (or Ctrl-Z)
};

class DosTextReader {
 public:
  /// Reads from `file`; `path` names it in failures.
  DosTextReader(InputFile& file, std::string path);
  /// Reads from `file`, which the reader owns and closes when destroyed.
  DosTextReader(std::unique_ptr<InputFile> file, std::string path);

  /// Skips a UTF-8 byte-order mark (EF BB BF) that begins the file, as
  /// Windows editors write one. Call before anything else is read.
  void SkipByteOrderMark();

  /// True when no line is left: the end of the file or a Ctrl-Z.
  bool AtEnd();

  /// The byte of the file the next line starts at.
  std::uint64_t Offset() const { return base_ + pos_; }

  /// Hands over the file it was made owner of, to be read at offsets (see
  /// Offset); the reader reads no more.
  std::unique_ptr<InputFile> TakeFile() { return std::move(owned_); }

  /// Reads the next line into `line`; false (leaving `line` empty) at the end.
  bool ReadLine(TextLine& line, KeepRule keep = {});

  /// Reads the next line, failing with "Input past end of file" at the end.
  TextLine ReadLineOrFail(KeepRule keep = {});

  /// Reads the next line and drops it, failing at the end.
  void SkipLineOrFail();

  const std::string& path() const { return path_; }
  const LineEndCounts& lineEnds() const { return lineEnds_; }

 private:
  int Peek();  // next byte, or -1 at the end (Ctrl-Z counts as the end)
  void Advance() { ++pos_; }
  bool Fill();                    // the next block; a Ctrl-Z in it ends the file there
  void Append();                  // more of the file after the buffer's bytes, as Fill
  std::size_t LineEndInBuffer();  // where the next CR or LF is, or len_
  void TakeText(std::size_t end, TextLine& line, KeepRule keep, bool& keeping, bool& inValue);

  std::unique_ptr<InputFile> owned_;
  InputFile& file_;
  std::string path_;
  char buf_[65536];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::uint64_t base_ = 0;  // the file's bytes before buf_[0]
  // The next CR and LF at or after pos_ in the buffer (len_ when none), found
  // once per block so that lines are scanned block-wise, not byte by byte.
  std::size_t nextCr_ = 0;
  std::size_t nextLf_ = 0;
  bool eof_ = false;
  LineEndCounts lineEnds_;
};

/// Builds a DOS text file's content: CR LF after every line written with Line.
class DosTextWriter {
 public:
  /// Appends `text` and CR LF.
  DosTextWriter& Line(std::string_view text);
  /// Appends `text` without a line end.
  DosTextWriter& Text(std::string_view text);
  const std::string& content() const { return content_; }

 private:
  std::string content_;
};

}  // namespace kst3x
