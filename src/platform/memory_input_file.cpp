/*
 * Serves reads from one string or from a list of pieces, each copied bytes or a stretch of an open
 * file. Hold fixes every piece's length once, and ReadAt walks the list by those lengths.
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
  if (offset >= content_.size()) return 0;
  std::size_t take = std::min<std::size_t>(n, content_.size() - offset);
  std::memcpy(buf, content_.data() + offset, take);
  return take;
}

std::shared_ptr<const HeldContent> HeldContent::Hold(FileContent& content) {
  if (!content.OwnsItsFiles()) return nullptr;
  auto held = std::make_shared<HeldContent>();
  // The pieces kept below refer to these files by raw pointer, so files_ has to live as long as
  // they do.
  held->files_ = content.TakeInputs();
  for (const FileContent::Piece& piece : content.pieces()) {
    Piece kept;
    if (piece.input == nullptr) {
      kept.bytes = std::string(piece.bytes);
      kept.length = kept.bytes.size();
    } else {
      std::uint64_t size = SizeOfFile(*piece.input);
      kept.input = piece.input;
      // Capping the offset first keeps the next subtraction from wrapping: offset 10 and length
      // 100 in a 60-byte file keep 50.
      kept.offset = std::min(piece.offset, size);
      kept.length = std::min(piece.length, size - kept.offset);
    }
    held->size_ += kept.length;
    held->pieces_.push_back(std::move(kept));
  }
  return held;
}

std::size_t HeldContent::ReadAt(std::uint64_t offset, char* buf, std::size_t n) const {
  for (const Piece& piece : pieces_) {
    if (offset >= piece.length) {
      offset -= piece.length;
      continue;
    }
    // A call stops at its piece's end, so a short count is not the end: with pieces of 5 and 10
    // bytes, offset 7 yields at most 8.
    std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, piece.length - offset));
    if (piece.input == nullptr) {
      std::memcpy(buf, piece.bytes.data() + offset, take);
      return take;
    }
    return piece.input->ReadAt(piece.offset + offset, buf, take);
  }
  return 0;
}

}  // namespace kst3x
