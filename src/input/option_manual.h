// The option lines as a manual page section, made from the same table that
// the reader and --help use, so the installed kst3x.cfg(5) cannot tell of an
// option other than the one the program reads.
#pragma once

#include <span>
#include <string>

#include "input/option_table.h"

namespace kst3x {

/// One roff paragraph (.TP) per row of `table`: its line in bold, then its
/// help, limits and default.
std::string OptionLinesManual(std::span<const OptionRow> table);

}  // namespace kst3x
