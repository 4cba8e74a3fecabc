// The colour tables the forms share. The PC numbers its eight colours
// blue-first (blue 1, red 4), ANSI red-first (red 1, blue 4); the forms that
// follow ANSI's order (the ANSI twins, Ctrl-A backgrounds, a terminal's SGR)
// translate through this one table.
#pragma once

#include <cstdint>

namespace kst3x {

namespace palette_detail {
// The two orders swap blue with red and cyan with brown, so the one table
// turns either into the other.
inline constexpr std::uint8_t kSwapBlueRed[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace palette_detail

/// ANSI's number of the PC colour `pc` (0-7).
constexpr int AnsiColour(int pc) {
  return palette_detail::kSwapBlueRed[pc & 7];
}

/// The PC colour of ANSI's number `ansi` (0-7).
constexpr int PcColour(int ansi) {
  return palette_detail::kSwapBlueRed[ansi & 7];
}

/// The 16 PC colours as the VGA shows them, "#rrggbb".
inline constexpr const char* kVgaPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

/// Upper-case hex digits, as the "@XX@" and PCBoard codes spell an attribute.
inline constexpr const char* kHexDigits = "0123456789ABCDEF";

}  // namespace kst3x
