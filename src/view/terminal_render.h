// A display file rendered for a sysop's terminal: UTF-8 text, colour codes
// as ANSI SGR sequences, "@CLS@" as a separator line. The render never
// clears the screen and never passes on a byte of the file that a terminal
// would act on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/forms.h"

namespace kst3x {

struct TerminalOptions {
  bool colour = false;  // emit SGR sequences at all
  bool ice = false;     // background 8 to F as bright backgrounds, not blink
  BulletinFormat format = BulletinFormat::AtCodes;  // how the file writes its codes
  std::size_t dialect = 0;                          // and in which of the form's dialects
};

/// The SGR sequence that selects the PC attribute `attribute`: foreground
/// 8 to F bright; background 8 to F blinking (or bright with `ice`).
std::string AttributeSgr(std::uint8_t attribute, bool ice);

/// The line that stands for "@CLS@" (79 columns, so it never wraps).
std::string NewScreenSeparator();

/// The whole of `bytes` rendered; ends with a line end and, in colour,
/// with the colours reset.
std::string RenderForTerminal(std::string_view bytes, const TerminalOptions& options);

}  // namespace kst3x
