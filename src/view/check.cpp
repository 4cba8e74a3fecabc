#include "view/check.h"

#include "bulletin/frame.h"
#include "bulletin/shown_width.h"
#include "text/fields.h"
#include "text/cp437.h"
#include "view/display_file.h"

namespace kst3x {

namespace {

constexpr std::size_t kScreenWidth = 80;
constexpr std::size_t kBulletinLines = 21;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::string HexByte(unsigned char b) {
  constexpr const char* kDigits = "0123456789ABCDEF";
  return std::string("0x") + kDigits[b >> 4] + kDigits[b & 0x0F];
}

// The column on which the byte at `offset` shows, from 1.
std::string ColumnAt(std::string_view line, std::size_t offset) {
  return "column " + std::to_string(ShownWidth(line.substr(0, offset)) + 1);
}

void CheckControlBytes(std::string_view line, std::vector<std::string>& problems) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (!IsControlByte(line[i])) continue;
    auto b = static_cast<unsigned char>(line[i]);
    problems.push_back("control byte " + HexByte(b) + " at " + ColumnAt(line, i));
  }
}

// Every "@...@" with no space inside that is not a colour code or "@CLS@".
// The closing "@" of a sequence that is no code may open the next one.
void CheckAtSequences(std::string_view line, std::vector<std::string>& problems) {
  std::size_t i = line.find('@');
  while (i != std::string_view::npos) {
    if (std::size_t code = HostCodeLength(line.substr(i))) {
      i = line.find('@', i + code);
      continue;
    }
    std::size_t close = line.find('@', i + 1);
    if (close == std::string_view::npos) return;
    std::string_view inner = line.substr(i + 1, close - i - 1);
    std::string quoted("\"");
    quoted.append(Cp437ToUtf8(line.substr(i, close - i + 1))).append("\"");
    if (inner.size() == 2 && IsHexDigit(inner[0]) && IsHexDigit(inner[1])) {
      problems.push_back("lower-case colour code " + quoted + " at " + ColumnAt(line, i) +
                         ": most hosts show it as text");
    } else if (inner.find(' ') == std::string_view::npos) {
      problems.push_back(quoted + " at " + ColumnAt(line, i) +
                         " is not a colour code: a host may obey it");
    }
    i = close;
  }
}

}  // namespace

std::size_t FileCheck::ProblemCount() const {
  std::size_t count = 0;
  for (const LineCheck& line : lines) count += line.problems.size();
  return count;
}

bool LooksLikeBulletin(const std::vector<std::string_view>& lines) {
  // The first bytes of the top border and of the bottom shadow.
  const std::string top = std::string(kClearScreen) + std::string(kBoxColour) + kBoxTopLeft;
  const std::string shadow = std::string(kShadowColour) + "  " + kShade;
  return lines.size() == kBulletinLines && lines.front().starts_with(top) &&
         lines.back().starts_with(shadow);
}

namespace {

// Line `n` (from 0), showing `width` columns, whose text `text` is checked
// for control bytes and "@...@" sequences.
LineCheck CheckLine(std::size_t n, std::string_view text, std::size_t width, bool isBulletin) {
  LineCheck line;
  line.number = n + 1;
  line.width = width;
  if (line.width >= kScreenWidth) {
    line.problems.push_back(std::to_string(kScreenWidth) +
                            " columns or more: wraps on an 80-column screen");
  }
  CheckControlBytes(text, line.problems);
  CheckAtSequences(text, line.problems);
  std::size_t frameWidth = n == 0 ? 77 : 79;
  if (isBulletin && line.width != frameWidth) {
    line.problems.push_back("not the " + std::to_string(frameWidth) +
                            " columns of a kst3x bulletin line");
  }
  return line;
}

// A twin's line as a host shows it: its text, with the codes of its format
// taken out.
std::string ShownText(const std::vector<DisplayPiece>& pieces) {
  std::string text;
  for (const DisplayPiece& piece : pieces) {
    if (piece.kind == DisplayPiece::Text) text += piece.text;
  }
  return text;
}

// The frame of a twin: 21 lines, the first a clear screen and the top
// border, the last the bottom shadow.
bool LooksLikeTwin(const std::vector<std::vector<DisplayPiece>>& lines) {
  return lines.size() == kBulletinLines && !lines.front().empty() &&
         lines.front().front().kind == DisplayPiece::NewScreen &&
         ShownText(lines.front()).starts_with(kBoxTopLeft) &&
         ShownText(lines.back()).starts_with(std::string("  ") + kShade);
}

FileCheck CheckTwin(std::string_view bytes, BulletinFormat format) {
  std::string body = DisplayBody(bytes, format);
  DisplayLines file = SplitDisplayLines(body);
  PieceReader reader(format);
  std::vector<std::vector<DisplayPiece>> pieces;
  for (std::string_view line : file.lines) pieces.push_back(reader.Split(line));
  FileCheck check;
  check.isBulletin = LooksLikeTwin(pieces);
  for (std::size_t n = 0; n < pieces.size(); ++n) {
    std::string text = ShownText(pieces[n]);
    check.lines.push_back(CheckLine(n, text, text.size(), check.isBulletin));
  }
  return check;
}

}  // namespace

FileCheck CheckDisplayFile(std::string_view bytes, BulletinFormat format) {
  if (format != BulletinFormat::AtCodes) return CheckTwin(bytes, format);
  DisplayLines file = SplitDisplayLines(bytes);
  FileCheck check;
  check.isBulletin = LooksLikeBulletin(file.lines);
  for (std::size_t n = 0; n < file.lines.size(); ++n) {
    std::string_view text = file.lines[n];
    check.lines.push_back(CheckLine(n, text, ShownWidth(text), check.isBulletin));
  }
  return check;
}

std::string FormatFileCheck(const std::string& path, const FileCheck& check) {
  std::string out = path + ": " + std::to_string(check.lines.size()) +
                    (check.lines.size() == 1 ? " line" : " lines") +
                    (check.isBulletin ? ", a kst3x bulletin\n" : "\n");
  for (const LineCheck& line : check.lines) {
    out += PadLeft(std::to_string(line.number), 4) + PadLeft(std::to_string(line.width), 5);
    for (std::size_t p = 0; p < line.problems.size(); ++p) {
      out += (p == 0 ? "  " : "; ") + line.problems[p];
    }
    out += '\n';
  }
  std::size_t problems = check.ProblemCount();
  out += path + ": ";
  if (problems == 0) {
    out += "clean\n";
  } else {
    out += std::to_string(problems) + (problems == 1 ? " problem\n" : " problems\n");
  }
  return out;
}

}  // namespace kst3x
