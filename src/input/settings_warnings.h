// The mistakes a settings file can hold that leave it readable: each is a
// warning naming its line, on standard error and in the dry run, and never
// stops the run.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "input/option_table.h"

namespace kst3x {

/// The option whose name is nearest to `word` by edit distance (ignoring
/// ASCII case), when it is close enough to be a misspelling; else null.
const OptionRow* NearestOption(std::span<const OptionRow> table, std::string_view word);

/// What line 1 says of itself when it is not exactly "NO" but would read as
/// "NO" to a person ("no", "No", "NO" and tabs); empty otherwise.
std::string LocalFlagWarning(std::string_view value);

/// What a line after the eleventh that names no option says of itself: a
/// misspelt option ("did you mean CallTime?"), an option written with ":"
/// for "=", or a line with "=" naming no option; empty for any other line (a note).
std::string IgnoredLineWarning(std::string_view text, std::span<const OptionRow> table);

/// `text` with each tab shown as "<TAB>".
std::string ShowTabs(std::string_view text);

}  // namespace kst3x
