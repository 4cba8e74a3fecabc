// The html form: a display file as one standalone web page. Beside each
// bulletin it is the page of that bulletin; the viewer draws any display file
// so.
#include "display/html.h"

#include <cstdint>

#include "display/display_file.h"
#include "display/palette.h"
#include "text/cp437.h"
#include "text/fields.h"

namespace kst3x {

namespace {

constexpr char kVerticalBorder = static_cast<char>(0xB3);  // │

// The entity that stands for a byte HTML would read as markup; null for the rest.
const char* HtmlEntity(char b) {
  switch (b) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return nullptr;
  }
}

// The line height is the font's own (ascent plus descent, no gap): a run's
// background then covers exactly its line, so it never paints over the
// descenders of the line above, and the box's vertical strokes, which reach
// the full height in DejaVu Sans Mono, meet those of the next line. A fixed
// height either clips descenders (below the font's) or gaps the box (above).
std::string StyleSheet() {
  std::string css =
      "body{background:#000;margin:1em}\n"
      ".screen{width:80ch;margin:0 0 2em 0;padding:0;color:#aaaaaa;background:#000;"
      "font-family:\"DejaVu Sans Mono\",\"Bitstream Vera Sans Mono\",monospace;"
      "font-size:16px;line-height:normal;white-space:pre-wrap;word-break:break-all}\n"
      ".k{animation:k 1s step-end infinite}\n"
      "@keyframes k{50%{color:transparent}}\n";
  for (int c = 0; c < 16; ++c) {
    css += std::string(".f") + kHexDigits[c] + "{color:" + kVgaPalette[c] + "}";
    css += std::string(".b") + kHexDigits[c] + "{background:" + kVgaPalette[c] + "}\n";
  }
  return css;
}

// On the board's pages the link bar keeps the screen's colours, and below
// 80 columns the screen scrolls sideways: a wrapped line would break the box.
constexpr const char* kBoardPageStyle =
    "body{margin:0.5em}\n"
    ".screen{white-space:pre;max-width:100%;overflow-x:auto}\n"
    "nav{font-family:\"DejaVu Sans Mono\",\"Bitstream Vera Sans Mono\",monospace;"
    "font-size:16px;margin:0 0 1em 0;color:#aaaaaa}\n"
    "nav ul{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;gap:0.25em 1.25em}\n"
    "nav a{color:#55ffff}\nnav a[aria-current]{color:#ffff55}\n";

std::string ClassesOf(std::uint8_t attribute, bool ice) {
  int bg = attribute >> 4;
  std::string classes = std::string("f") + kHexDigits[attribute & 0x0F] + " b";
  classes += kHexDigits[bg >= 8 && !ice ? bg - 8 : bg];
  if (bg >= 8 && !ice) classes += " k";
  return classes;
}

// Builds the screens: a colour run is one <span>, opened at its first shown
// character; a screen is one <pre>, opened at its first content.
class HtmlWriter {
 public:
  HtmlWriter(std::string& out, bool ice, bool focusable)
      : out_(out), ice_(ice), focusable_(focusable) {}

  void StartFile() {
    EndScreen();
    attribute_ = kDefaultAttribute;
    hasAttribute_ = false;
  }
  void Colour(std::uint8_t attribute) {
    if (hasAttribute_ && attribute == attribute_) return;
    CloseRun();
    attribute_ = attribute;
    hasAttribute_ = true;
  }
  void Text(std::string_view bytes) {
    OpenScreen();
    if (hasAttribute_ && !runOpen_) {
      out_ += "<span class=\"" + ClassesOf(attribute_, ice_) + "\">";
      runOpen_ = true;
    }
    out_ += HtmlText(bytes);
  }
  void LineEnd() {
    OpenScreen();
    out_ += '\n';
  }
  // "@CLS@" ends the screen; the next content opens a new one.
  void NewScreen() { EndScreen(); }
  void EndScreen() {
    CloseRun();
    if (screenOpen_) out_ += "</pre>\n";
    screenOpen_ = false;
  }

 private:
  void OpenScreen() {
    // A parser drops the line end right after <pre>: this one, not the file's.
    // A screen that scrolls on its own is reached by the keyboard too.
    if (!screenOpen_)
      out_ += focusable_ ? "<pre class=\"screen\" tabindex=\"0\">\n" : "<pre class=\"screen\">\n";
    screenOpen_ = true;
  }
  void CloseRun() {
    if (runOpen_) out_ += "</span>";
    runOpen_ = false;
  }

  std::string& out_;
  bool ice_;
  bool focusable_;
  std::uint8_t attribute_ = kDefaultAttribute;
  bool hasAttribute_ = false;  // before the first code the screen's own colours show
  bool runOpen_ = false;
  bool screenOpen_ = false;
};

void RenderFile(HtmlWriter& writer, std::string_view bytes, BulletinFormat format,
                std::size_t dialect) {
  writer.StartFile();
  WalkDisplayFile(bytes, format, writer, dialect);
  writer.EndScreen();
}

}  // namespace

std::string HtmlText(std::string_view bytes) {
  std::string out;
  for (char b : bytes) {
    if (const char* entity = HtmlEntity(b))
      out += entity;
    else
      AppendUtf8(out, Cp437CodePoint(static_cast<unsigned char>(b)));
  }
  return out;
}

namespace {

// A UTF-8 title or a file name as the sysop typed it, with nothing in it
// that HTML or a terminal would act on.
std::string HtmlName(std::string_view name) {
  std::string out;
  for (char b : name) {
    if (const char* entity = HtmlEntity(b))
      out += entity;
    else
      out += IsControlByte(b) ? '?' : b;
  }
  return out;
}

}  // namespace

std::string DisplayTitle(const HtmlFile& file) {
  DisplayLines lines = SplitDisplayLines(file.bytes);
  if (lines.lines.size() >= 2) {
    std::string shown;
    for (const DisplayPiece& piece : PieceReader(BulletinFormat::AtCodes).Split(lines.lines[1])) {
      if (piece.kind == DisplayPiece::Text) shown += piece.text;
    }
    // A bulletin's second line is its title between the box's two borders.
    std::size_t left = shown.find(kVerticalBorder);
    std::size_t right = left == std::string::npos ? left : shown.find(kVerticalBorder, left + 1);
    if (right != std::string::npos) {
      std::string_view inner = std::string_view(shown).substr(left + 1, right - left - 1);
      inner = TrimRightSpaces(TrimLeftSpaces(inner));
      if (!inner.empty()) return Cp437ToUtf8(inner);
    }
  }
  return file.name;
}

std::string RenderHtmlPage(const std::vector<HtmlFile>& files, bool ice,
                           const HtmlPageExtras* extras) {
  std::string title = files.empty() ? "" : DisplayTitle(files.front());
  if (files.size() > 1) title += " (and " + std::to_string(files.size() - 1) + " more)";
  std::string out =
      extras ? "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<title>"
             : "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
  out += HtmlName(title);
  out += "</title>\n<style>\n" + StyleSheet();
  if (extras) out += kBoardPageStyle;
  out += "</style>\n</head>\n<body>\n";
  if (extras) out += extras->linkBar;
  HtmlWriter writer(out, ice, extras != nullptr);
  for (const HtmlFile& file : files) RenderFile(writer, file.bytes, file.format, file.dialect);
  out += "</body>\n</html>\n";
  return out;
}

namespace {

// The page of a bulletin, titled with its title, else its file's name.
std::string Write(const FormSource& source) {
  return RenderHtmlPage(
      {HtmlFile{std::string(source.name), std::string(source.atCodes), BulletinFormat::AtCodes}},
      source.sauce.ice);
}

}  // namespace

extern const DisplayForm kHtmlForm{BulletinFormat::Html, "html", "HTML", FormPlace::Page, Write};

}  // namespace kst3x
