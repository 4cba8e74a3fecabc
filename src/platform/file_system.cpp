/*
 * Holds the storage-independent helpers of the file-system seam: path splitting, composed file
 * content, account lookup and size probing. A content collects pieces without reading them; the
 * bytes of its files are fetched when ForEachBlock walks the pieces, so a read failure surfaces
 * there and not while the content is being built.
 */
#include "platform/file_system.h"

#include <algorithm>

#include "base/failure.h"

namespace kst3x {

// "." and ".." come back as ordinary names, so resolving them is left to the caller.
std::vector<std::string> PathComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c != '/' && c != '\\') {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(part);
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

FileContent& FileContent::Add(std::string_view bytes) {
  pieces_.push_back(Piece{bytes, nullptr, 0, 0});
  return *this;
}

FileContent& FileContent::AddFrom(InputFile& input, std::uint64_t offset, std::uint64_t length) {
  pieces_.push_back(Piece{{}, &input, offset, length});
  return *this;
}

void FileContent::ForEachBlock(const std::function<void(std::string_view)>& sink) const {
  // Blocks of 64 KB, and of up to 1 MB for a long stretch (a large log's
  // rewrite), whose copy then costs a sixteenth of the system calls.
  constexpr std::size_t kBlock = 65536;
  constexpr std::size_t kLongBlock = 1 << 20;
  std::unique_ptr<char[]> buf;
  std::size_t held = 0;
  for (const Piece& piece : pieces_) {
    if (piece.input == nullptr) {
      if (!piece.bytes.empty()) sink(piece.bytes);
      continue;
    }
    // The requested length decides, from 16 MB up, even if the file turns out shorter.
    std::size_t block = piece.length >= 16 * kLongBlock ? kLongBlock : kBlock;
    // The buffer grows but never shrinks: a short stretch after a long one is read in 1 MB blocks
    // too.
    if (held < block) {
      buf = std::make_unique<char[]>(block);
      held = block;
    }
    for (std::uint64_t done = 0; done < piece.length;) {
      std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(held, piece.length - done));
      std::size_t got = piece.input->ReadAt(piece.offset + done, buf.get(), want);
      if (got == 0) break;  // the file ended sooner
      sink(std::string_view(buf.get(), got));
      done += got;
    }
  }
}

FileContent& FileContent::AddFrom(std::unique_ptr<InputFile> input, std::uint64_t offset,
                                  std::uint64_t length) {
  AddFrom(*input, offset, length);
  // The piece points at the file object itself, which stays put when its owning pointer moves.
  owned_.push_back(std::move(input));
  return *this;
}

// Numbers are compared as text: "bbs:x:1000:" yields "bbs" for 1000, while a field "01000" would
// not match. The first match wins.
std::string AccountName(std::string_view accounts, std::int64_t number) {
  const std::string wanted = std::to_string(number);
  while (!accounts.empty()) {
    std::size_t end = accounts.find('\n');
    std::string_view line = accounts.substr(0, end);
    accounts.remove_prefix(end == std::string_view::npos ? accounts.size() : end + 1);
    if (line.starts_with('#')) continue;
    std::size_t first = line.find(':');
    std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    std::string_view field = line.substr(second + 1);
    field = field.substr(0, field.find(':'));
    if (first > 0 && field == wanted) return std::string(line.substr(0, first));
  }
  return "";
}

// Matches by address. True without file pieces; false for a content with some once CloseInputs or
// TakeInputs has emptied the owned list.
bool FileContent::OwnsItsFiles() const {
  return std::all_of(pieces_.begin(), pieces_.end(), [this](const Piece& piece) {
    return piece.input == nullptr ||
           std::any_of(owned_.begin(), owned_.end(),
                       [&](const auto& file) { return file.get() == piece.input; });
  });
}

std::string FileContent::Gather() const {
  std::string all;
  ForEachBlock([&all](std::string_view block) { all.append(block); });
  return all;
}

// Doubles a probe until a read fails, then bisects. For 5 bytes the doubling stops at low 4, high
// 8; probes at 6 and 5 narrow that to 5.
std::uint64_t SizeOfFile(InputFile& file) {
  char byte;
  std::uint64_t low = 0;  // a byte stands before it
  std::uint64_t high = 1;
  while (file.ReadAt(high - 1, &byte, 1) == 1) {
    low = high;
    high *= 2;
  }
  // A byte at low - 1 (or low is 0), none at high - 1.
  while (high - low > 1) {
    std::uint64_t mid = low + (high - low) / 2;
    if (file.ReadAt(mid - 1, &byte, 1) == 1) {
      low = mid;
    } else {
      high = mid;
    }
  }
  if (low == 0 && file.ReadAt(0, &byte, 1) == 1) return 1;
  return low;
}

}  // namespace kst3x
