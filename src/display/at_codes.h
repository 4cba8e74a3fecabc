// Reading the "@XX@" form, the bulletins' own: its colour codes ("@" two
// upper-case hex digits "@") and "@CLS@", which take no room on the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kst3x {

/// The code that clears the screen.
inline constexpr std::string_view kClearScreen = "@CLS@";

/// True when `text` begins with a colour code such as "@1F@".
bool StartsWithColourCode(std::string_view text);

/// The attribute of the colour code `text` begins with (StartsWithColourCode
/// holds): "@1F@" gives 0x1F.
std::uint8_t ColourCodeAttribute(std::string_view text);

/// The length of the host code `text` begins with: 4 for a colour code, 5
/// for "@CLS@", 0 when it begins with none.
std::size_t HostCodeLength(std::string_view text);

/// The columns `line` (without its line end) takes on the screen.
std::size_t ShownWidth(std::string_view line);

}  // namespace kst3x
