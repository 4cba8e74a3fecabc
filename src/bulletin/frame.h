// The frame all six bulletins share: a 77-column box with a two-column
// shadow on its right and one line below, built as content for every
// encoder. Each fixed piece is spelled here once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/content.h"
#include "display/at_codes.h"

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

/// The colours of the frame's roles, as PC text attributes.
inline constexpr std::uint8_t kBoxAttribute = 0x1F;      // bright white on blue
inline constexpr std::uint8_t kTitleAttribute = 0x1E;    // yellow on blue
inline constexpr std::uint8_t kHeadingAttribute = 0x1C;  // light red on blue
inline constexpr std::uint8_t kRowAttribute = 0x1A;      // light green on blue
inline constexpr std::uint8_t kFooterAttribute = 0x1B;   // light cyan on blue
inline constexpr std::uint8_t kShadowAttribute = 0x08;   // dark grey on black
inline constexpr std::uint8_t kPanelAttribute = 0x74;    // red on light grey

/// How the "@XX@" form spells the codes that mark a bulletin's first and last line.
inline constexpr std::string_view kBoxColour = "@1F@";
inline constexpr std::string_view kShadowColour = "@08@";

/// The right shadow after a box line: two shades in the shadow colour.
ContentRun RightShadow();

/// Clear screen, then in the box colour "┌", 75 "─", "┐": the first line, without shadow.
ContentLine TopBorder();

/// A bare "│" (the top border left the box colour in force), `title` (75
/// characters) in the title colour, "│" and the shadow.
ContentLine TitleLine(std::string_view title);

/// The product name centred in the box.
ContentLine ProductLine();

/// "├", 75 "─", "┤" + shadow.
ContentLine RuleLine();

/// "│", the sysop's `text` centred in 75 (cut to 75) in the footer colour,
/// "│" + shadow. Codes in `text` are the sysop's and stay codes.
ContentLine CentredLine(std::string_view text);

/// The same for `text` already made inert (MakeInert), which holds no code:
/// one run of text, marked as not the sysop's.
ContentLine CentredInertLine(std::string_view text);

/// "│  ", `inner` (71 characters) in `attribute`, "  │" + shadow.
ContentLine IndentedLine(std::uint8_t attribute, std::string_view inner, bool fromCaller = false);

/// "└", 75 "─", "┘" + shadow.
ContentLine BottomBorder();

/// Two spaces and 77 shades in the shadow colour: the shadow under the box, the last line.
ContentLine BottomShadow();

/// The top border, title line, product line and rule.
std::vector<ContentLine> FrameHead(std::string_view title);

/// The bottom border and bottom shadow.
std::vector<ContentLine> FrameFoot();

/// A bulletin of `lines` whose title is `title` without its centring blanks.
BulletinContent MakeContent(std::string_view title, std::vector<ContentLine> lines);

}  // namespace kst3x
