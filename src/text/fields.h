// Fixed-width fields and the byte-exact text rules shared by every part of
// the program. All text is CP437 bytes: nothing here consults the locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kst3x {

/// The middle dot "·" of CP437, the filler of names and towns.
inline constexpr char kMiddleDot = static_cast<char>(0xFA);

/// Width of the box's inside, in which titles, footers and statistics lines are centred.
inline constexpr std::size_t kBoxWidth = 75;

/// `text` filled on the right with `fill` to `width` and cut at `width`.
std::string FitLeft(std::string_view text, std::size_t width, char fill = ' ');

/// `fill` repeated (width - length) times, never fewer than zero, then all of `text`.
std::string PadLeft(std::string_view text, std::size_t width, char fill = ' ');

/// The first `n` bytes of `text` (all of it when shorter).
std::string_view Cut(std::string_view text, std::size_t n);

/// Upper-cases the letters a to z only.
std::string UpperAscii(std::string_view text);
char UpperAscii(char c);

/// Whether `c` is a control byte (below 32, or 127), which a terminal acts on.
bool IsControlByte(char c);

/// Removes trailing space characters (only the space: tabs stay).
std::string_view TrimRightSpaces(std::string_view text);

/// Removes leading space characters.
std::string_view TrimLeftSpaces(std::string_view text);

/// `text` centred in 75 columns: (75 - L) / 2 spaces, the text, the rest.
/// A text longer than 75 is cut to its first 75.
std::string CentreInBox(std::string_view text);

}  // namespace kst3x
