// The frame all six bulletins share: a 77-column box in the host's colour
// codes with a two-column shadow on its right and one line below, and the
// text format that joins the lines. Each fixed piece is spelled here once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kst3x {

/// CP437 line-drawing and shade bytes.
inline constexpr char kBoxTopLeft = static_cast<char>(0xDA);      // ┌
inline constexpr char kBoxHorizontal = static_cast<char>(0xC4);   // ─
inline constexpr char kBoxTopRight = static_cast<char>(0xBF);     // ┐
inline constexpr char kBoxVertical = static_cast<char>(0xB3);     // │
inline constexpr char kBoxTeeLeft = static_cast<char>(0xC3);      // ├
inline constexpr char kBoxTeeRight = static_cast<char>(0xB4);     // ┤
inline constexpr char kBoxBottomLeft = static_cast<char>(0xC0);   // └
inline constexpr char kBoxBottomRight = static_cast<char>(0xD9);  // ┘
inline constexpr char kShade = static_cast<char>(0xB1);           // ▒

/// The host's colour codes, by role.
inline constexpr std::string_view kBoxColour = "@1F@";
inline constexpr std::string_view kTitleColour = "@1E@";
inline constexpr std::string_view kHeadingColour = "@1C@";
inline constexpr std::string_view kRowColour = "@1A@";
inline constexpr std::string_view kFooterColour = "@1B@";
inline constexpr std::string_view kShadowColour = "@08@";
inline constexpr std::string_view kPanelColour = "@74@";
inline constexpr std::string_view kClearScreen = "@CLS@";

/// The right shadow after a box line: "@08@" and two shades.
std::string RightShadow();

/// "@CLS@@1F@┌", 75 "─", "┐": the first line, without shadow.
std::string TopBorder();

/// "│@1E@" + title + "@1F@│" + shadow; `title` is already 75 characters.
std::string TitleLine(std::string_view title);

/// The product name centred in the box.
std::string ProductLine();

/// "@1F@├", 75 "─", "┤" + shadow.
std::string RuleLine();

/// "@1F@│@1B@" + `text` centred in 75 (cut to 75) + "@1F@│" + shadow.
std::string CentredLine(std::string_view text);

/// "@1F@│  " + `colour` + the 71 characters of `inner` + "  @1F@│" + shadow.
std::string IndentedLine(std::string_view colour, std::string_view inner);

/// "@1F@└", 75 "─", "┘" + shadow.
std::string BottomBorder();

/// "@08@  " and 77 shades: the shadow under the box, the file's last line.
std::string BottomShadow();

/// The top border, title line, product line and rule.
std::vector<std::string> FrameHead(std::string_view title);

/// The bottom border and bottom shadow.
std::vector<std::string> FrameFoot();

/// The lines joined with CR LF after each but the last.
std::string JoinBulletinLines(const std::vector<std::string>& lines);

}  // namespace kst3x
