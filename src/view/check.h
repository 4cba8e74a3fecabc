// What would break a caller's screen in a display file: lines that wrap,
// control bytes, "@...@" sequences a host may obey, lower-case colour codes,
// and for a kst3x bulletin any line not as wide as the frame draws it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "display/forms.h"

namespace kst3x {

struct LineCheck {
  std::size_t number = 0;             // from 1
  std::size_t width = 0;              // shown columns
  std::vector<std::string> problems;  // empty when the line is sound
};

struct FileCheck {
  bool isBulletin = false;  // 21 lines in the kst3x frame
  std::vector<LineCheck> lines;
  /// The number of problems over all lines.
  std::size_t ProblemCount() const;
};

/// Checks every line of `bytes`, a display file in `format`: its own codes
/// take no room and are no problem.
FileCheck CheckDisplayFile(std::string_view bytes, BulletinFormat format = BulletinFormat::AtCodes,
                           std::size_t dialect = 0);

/// Whether `lines` are framed as a kst3x bulletin: 21 lines, the first
/// the top border, the last the bottom shadow.
bool LooksLikeBulletin(const std::vector<std::string_view>& lines);

/// The report printed for `path`: a heading, one line per line with its
/// width and problems, and a closing verdict.
std::string FormatFileCheck(const std::string& path, const FileCheck& check);

}  // namespace kst3x
