#include "view/check.h"

#include "bulletin/frame.h"
#include "display/at_codes.h"
#include "text/fields.h"
#include "text/cp437.h"
#include "display/display_file.h"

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

// A line's text as the check reads it: in the "@XX@" form the line itself,
// whose codes take no room; in a twin the text its host shows, its own
// codes taken out.
struct CheckedText {
  std::string_view text;
  BulletinFormat format;
  bool OwnAtCodes() const { return format == BulletinFormat::AtCodes; }
  // The column on which the byte at `offset` shows, from 1; a byte of a
  // code shows on the column after it.
  std::string ColumnAt(std::size_t offset) const {
    std::size_t column = 0;
    std::size_t i = 0;
    while (i < offset) {
      std::size_t code = OwnAtCodes() ? HostCodeLength(text.substr(i)) : 0;
      i += code == 0 ? 1 : code;
      column += code == 0 ? 1 : 0;
    }
    return "column " + std::to_string(column + 1);
  }
  std::string Quoted(std::size_t offset, std::size_t length) const {
    return "\"" + Cp437ToUtf8(text.substr(offset, length)) + "\"";
  }
};

void CheckControlBytes(const CheckedText& line, std::vector<std::string>& problems) {
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    if (!IsControlByte(line.text[i])) continue;
    auto b = static_cast<unsigned char>(line.text[i]);
    problems.push_back("control byte " + HexByte(b) + " at " + line.ColumnAt(i));
  }
}

bool IsCodeNameByte(char c) {
  return c > ' ' && c < '\x7F' && c != '@';
}

// After a colour code, a name and an "@" that begins no code make an
// "@NAME@" with the code's last "@": a host that does not read "@XX@" codes
// may obey it.
void CheckClosedOnCode(const CheckedText& line, std::size_t after,
                       std::vector<std::string>& problems) {
  std::size_t end = after;
  while (end < line.text.size() && IsCodeNameByte(line.text[end])) ++end;
  if (end == after || end == line.text.size() || line.text[end] != '@') return;
  // Text between two colour codes, as in "@1F@Hi@0A@", is how "@XX@" files are made.
  if (HostCodeLength(line.text.substr(end)) != 0) return;
  problems.push_back("\"@" + Cp437ToUtf8(line.text.substr(after, end - after + 1)) + "\" at " +
                     line.ColumnAt(after) +
                     " opens on the colour code's last \"@\": a host that reads no \"@XX@\" "
                     "codes may obey it");
}

// Every "@...@" with no space inside that is not a code of the file's own.
// The closing "@" of a sequence that is no code may open the next one.
void CheckAtSequences(const CheckedText& line, std::vector<std::string>& problems) {
  std::string_view text = line.text;
  std::size_t i = text.find('@');
  while (i != std::string_view::npos) {
    std::size_t code = line.OwnAtCodes() ? HostCodeLength(text.substr(i)) : 0;
    if (code != 0) {
      if (StartsWithColourCode(text.substr(i))) CheckClosedOnCode(line, i + code, problems);
      i = text.find('@', i + code);
      continue;
    }
    std::size_t close = text.find('@', i + 1);
    if (close == std::string_view::npos) return;
    std::string_view inner = text.substr(i + 1, close - i - 1);
    std::string quoted = line.Quoted(i, close - i + 1);
    if (inner.find(' ') != std::string_view::npos) {
      // a space ends every host's "@" codes
    } else if (!line.OwnAtCodes()) {
      problems.push_back(quoted + " at " + line.ColumnAt(i) + " is not of the " +
                         std::string(FormatName(line.format)) + " form: a host may obey it");
    } else if (inner.size() == 2 && IsHexDigit(inner[0]) && IsHexDigit(inner[1])) {
      problems.push_back("lower-case colour code " + quoted + " at " + line.ColumnAt(i) +
                         ": most hosts show it as text");
    } else {
      problems.push_back(quoted + " at " + line.ColumnAt(i) +
                         " is not a colour code: a host may obey it");
    }
    i = close;
  }
}

bool IsCapital(char c) {
  return c >= 'A' && c <= 'Z';
}

// The other hosts' code forms: pipe and MCI codes, PCBoard's "@X" colours,
// ENiGMA's "%" codes and GameSrv's "{...}" tokens. In a twin its own codes
// are out of the text already.
void CheckHostForms(const CheckedText& line, std::vector<std::string>& problems) {
  std::string_view text = line.text;
  auto at = [text](std::size_t i) { return i < text.size() ? text[i] : ' '; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t length = 0;
    std::string what;
    std::string who;
    if (text[i] == '|' && at(i + 1) != ' ' && at(i + 2) != ' ') {
      length = 3;
      what = "pipe code ";
      who = "Mystic, WWIV, ViSiON/3 and Synchronet obey it";
    } else if (text[i] == '@' && (at(i + 1) == 'X' || at(i + 1) == 'x') && IsHexDigit(at(i + 2)) &&
               IsHexDigit(at(i + 3))) {
      length = 4;
      what = "PCBoard code ";
      who = "PCBoard-like hosts obey it";
    } else if (text[i] == '%' && IsCapital(at(i + 1)) && IsCapital(at(i + 2))) {
      length = 3;
      what = "ENiGMA code ";
      who = "ENiGMA obeys it";
    } else if (text[i] == '{' && text.find('}', i) != std::string_view::npos) {
      length = text.find('}', i) - i + 1;
      what = "GameSrv token ";
      who = "GameSrv obeys it";
    }
    if (length == 0) continue;
    problems.push_back(what + line.Quoted(i, length) + " at " + line.ColumnAt(i) + ": " + who);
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
// for control bytes and the code forms that are not the file's own.
LineCheck CheckLine(std::size_t n, const CheckedText& text, std::size_t width, bool isBulletin) {
  LineCheck line;
  line.number = n + 1;
  line.width = width;
  if (line.width >= kScreenWidth) {
    line.problems.push_back(std::to_string(kScreenWidth) +
                            " columns or more: wraps on an 80-column screen");
  }
  CheckControlBytes(text, line.problems);
  CheckAtSequences(text, line.problems);
  CheckHostForms(text, line.problems);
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

FileCheck CheckTwin(std::string_view bytes, BulletinFormat format, std::size_t dialect) {
  std::string body = DisplayBody(bytes, format);
  DisplayLines file = SplitDisplayLines(body);
  PieceReader reader(format, dialect);
  std::vector<std::vector<DisplayPiece>> pieces;
  for (std::string_view line : file.lines) pieces.push_back(reader.Split(line));
  FileCheck check;
  check.isBulletin = LooksLikeTwin(pieces);
  for (std::size_t n = 0; n < pieces.size(); ++n) {
    std::string text = ShownText(pieces[n]);
    check.lines.push_back(CheckLine(n, {text, format}, text.size(), check.isBulletin));
  }
  return check;
}

}  // namespace

FileCheck CheckDisplayFile(std::string_view bytes, BulletinFormat format, std::size_t dialect) {
  if (format != BulletinFormat::AtCodes) return CheckTwin(bytes, format, dialect);
  DisplayLines file = SplitDisplayLines(bytes);
  FileCheck check;
  check.isBulletin = LooksLikeBulletin(file.lines);
  for (std::size_t n = 0; n < file.lines.size(); ++n) {
    std::string_view text = file.lines[n];
    check.lines.push_back(CheckLine(n, {text, format}, ShownWidth(text), check.isBulletin));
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
