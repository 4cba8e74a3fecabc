#include "text/dos_text.h"

#include "run/failure.h"

namespace kst3x {

namespace {
constexpr int kCtrlZ = 26;
}

DosTextReader::DosTextReader(InputFile& file, std::string path)
    : file_(file), path_(std::move(path)) {}

DosTextReader::DosTextReader(std::unique_ptr<InputFile> file, std::string path)
    : owned_(std::move(file)), file_(*owned_), path_(std::move(path)) {}

std::unique_ptr<DosTextReader> OpenTextOrFail(FileReader& files, const std::string& path) {
  OpenResult opened = files.OpenForReading(path);
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, path);
  return std::make_unique<DosTextReader>(std::move(opened.file), path);
}

bool DosTextReader::Fill() {
  if (eof_) return false;
  len_ = file_.Read(buf_, sizeof buf_);
  pos_ = 0;
  if (len_ == 0) eof_ = true;
  return len_ > 0;
}

int DosTextReader::Peek() {
  if (pos_ >= len_ && !Fill()) return -1;
  int c = static_cast<unsigned char>(buf_[pos_]);
  if (c == kCtrlZ) {
    eof_ = true;
    len_ = pos_;  // nothing after Ctrl-Z is ever read
    return -1;
  }
  return c;
}

bool DosTextReader::AtEnd() { return Peek() < 0; }

bool DosTextReader::ReadLine(TextLine& line, KeepRule keep) {
  line = TextLine{};
  if (AtEnd()) return false;
  bool keeping = true;
  for (;;) {
    int c = Peek();
    if (c < 0) {
      ++lineEnds_.none;
      return true;
    }
    Advance();
    if (c == '\r') {
      if (Peek() == '\n') {
        Advance();
        ++lineEnds_.crlf;
      } else {
        ++lineEnds_.cr;
      }
      return true;
    }
    if (c == '\n') {
      ++lineEnds_.lf;
      return true;
    }
    ++line.length;
    if (c != ' ') line.trimmedLength = line.length;
    if (keeping && c == keep.stopAt) keeping = false;
    if (keeping && line.kept.size() < keep.maxBytes) line.kept += static_cast<char>(c);
  }
}

TextLine DosTextReader::ReadLineOrFail(KeepRule keep) {
  TextLine line;
  if (!ReadLine(line, keep)) throw Failure(kInputPastEnd, path_);
  return line;
}

void DosTextReader::SkipLineOrFail() { ReadLineOrFail(KeepRule{0, -1}); }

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
