/*
 * Splits a file into lines through one fixed buffer, and builds CR LF text in memory. ReadLine
 * calls Fill for a block whenever the buffer is used up, finds the nearest line end with
 * LineEndInBuffer and passes the bytes before it to TakeText, which measures them and keeps what
 * the KeepRule allows. A line may span several blocks, so its lengths and flags carry over from
 * one TakeText call to the next. Once eof_ is set, nothing more is read from the file.
 */
#include "text/dos_text.h"

#include <algorithm>
#include <cstring>

#include "base/failure.h"
#include "text/fields.h"

namespace kst3x {

namespace {

constexpr int kCtrlZ = 26;

// The index of the first `c` in text[from, to), or `to` when there is none.
std::size_t FindIn(const char* text, std::size_t from, std::size_t to, char c) {
  const void* found = std::memchr(text + from, c, to - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text) : to;
}

}  // namespace

DosTextReader::DosTextReader(InputFile& file, std::string path)
    : file_(file), path_(std::move(path)) {}

// file_ is bound to *owned_, so owned_ must stay declared before file_ in the class: members are
// initialised in declaration order.
DosTextReader::DosTextReader(std::unique_ptr<InputFile> file, std::string path)
    : owned_(std::move(file)), file_(*owned_), path_(std::move(path)) {}

bool DosTextReader::Fill() {
  if (eof_) return false;
  // Offset() is base_ + pos_, so the used block's length moves into base_ before the buffer is
  // filled anew.
  base_ += len_;
  len_ = 0;
  pos_ = 0;
  Append();
  return len_ > 0;
}

void DosTextReader::Append() {
  std::size_t got = file_.Read(buf_ + len_, sizeof buf_ - len_);
  if (got == 0) eof_ = true;
  // Only the new bytes are searched. A Ctrl-Z that comes first in a block leaves got at 0, so Fill
  // reports the end.
  if (const void* z = std::memchr(buf_ + len_, kCtrlZ, got)) {
    got = static_cast<std::size_t>(static_cast<const char*>(z) - (buf_ + len_));
    eof_ = true;  // nothing after Ctrl-Z is ever read
  }
  len_ += got;
  nextCr_ = FindIn(buf_, pos_, len_, '\r');
  nextLf_ = FindIn(buf_, pos_, len_, '\n');
}

void DosTextReader::SkipByteOrderMark() {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (base_ != 0 || pos_ != 0) return;
  // A file may come in pieces smaller than the mark.
  while (len_ < kMark.size() && !eof_) Append();
  if (std::string_view(buf_, len_).substr(0, kMark.size()) == kMark) pos_ = kMark.size();
}

int DosTextReader::Peek() {
  if (pos_ >= len_ && !Fill()) return -1;
  return static_cast<unsigned char>(buf_[pos_]);
}

bool DosTextReader::AtEnd() {
  return Peek() < 0;
}

std::size_t DosTextReader::LineEndInBuffer() {
  // A found position holds until pos_ passes it; len_ stands for none, so a block without a CR is
  // not searched for one again at every line.
  if (nextCr_ < pos_) nextCr_ = FindIn(buf_, pos_, len_, '\r');
  if (nextLf_ < pos_) nextLf_ = FindIn(buf_, pos_, len_, '\n');
  return std::min(nextCr_, nextLf_);
}

// Adds buf_[pos_, end), which holds no line end, to `line`.
void DosTextReader::TakeText(std::size_t end, TextLine& line, KeepRule keep, bool& keeping,
                             bool& inValue) {
  const char* text = buf_ + pos_;
  std::size_t n = end - pos_;
  std::size_t lastNonSpace = TrimRightSpaces(std::string_view(text, n)).size();
  // Spaces ending a piece count only once later text follows: "AB  " gives 2, then "C" in the next
  // block gives 4 + 1 = 5.
  if (lastNonSpace > 0) line.trimmedLength = line.length + lastNonSpace;
  if (inValue) {
    std::size_t valueEnd = n;
    if (keep.stopAt >= 0) {
      valueEnd = FindIn(text, 0, n, static_cast<char>(keep.stopAt));
      inValue = valueEnd == n;
    }
    std::size_t last = TrimRightSpaces(std::string_view(text, valueEnd)).size();
    if (last > 0) line.valueTrimmedLength = line.length + last;
    if (keep.watch >= 0 && line.watchedAt == std::string::npos) {
      std::size_t at = FindIn(text, 0, valueEnd, static_cast<char>(keep.watch));
      if (at < valueEnd) line.watchedAt = line.length + at;
    }
  }
  line.length += n;
  pos_ = end;
  if (!keeping || line.kept.size() >= keep.maxBytes) return;
  std::size_t take = std::min(n, keep.maxBytes - line.kept.size());
  if (keep.stopAt >= 0) {
    std::size_t stop = FindIn(text, 0, take, static_cast<char>(keep.stopAt));
    if (stop < take) {
      take = stop;
      // The stop byte is not kept, and later pieces of the line must not be added either.
      keeping = false;
    }
  }
  line.kept.append(text, take);
}

bool DosTextReader::ReadLine(TextLine& line, KeepRule keep) {
  line = TextLine{};
  if (AtEnd()) return false;
  bool keeping = true;
  bool inValue = true;
  for (;;) {
    if (pos_ >= len_ && !Fill()) {
      ++lineEnds_.none;
      return true;
    }
    std::size_t end = LineEndInBuffer();
    TakeText(end, line, keep, keeping, inValue);
    if (end == len_) continue;
    char c = buf_[pos_];
    Advance();
    // Peek may load the next block, so a CR and LF split between two blocks still make one line
    // end.
    if (c == '\n') {
      ++lineEnds_.lf;
    } else if (Peek() == '\n') {
      Advance();
      ++lineEnds_.crlf;
    } else {
      ++lineEnds_.cr;
    }
    return true;
  }
}

TextLine DosTextReader::ReadLineOrFail(KeepRule keep) {
  TextLine line;
  if (!ReadLine(line, keep)) throw Failure(kInputPastEnd, path_);
  return line;
}

void DosTextReader::SkipLineOrFail() {
  // Keeps no bytes, yet the line's end is still counted.
  ReadLineOrFail(KeepRule{0, -1});
}

DosTextWriter& DosTextWriter::Line(std::string_view text) {
  content_.append(text);
  content_ += "\r\n";
  return *this;
}

DosTextWriter& DosTextWriter::Text(std::string_view text) {
  content_.append(text);
  return *this;
}

}  // namespace kst3x
