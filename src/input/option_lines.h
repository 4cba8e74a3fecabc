// Reading one option line against the option table: what the line is, and
// the message that stops the run when it names an option with a wrong value.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "input/option_table.h"

namespace kst3x {

/// What a line after the eleventh is. A line is an option line when its first
/// word is an option's name (any case) and it holds an "="; every other line
/// is ignored, as all text after the eleventh line is without options.
struct OptionLineResult {
  enum Kind { Ignored, Option, Invalid };
  Kind kind = Ignored;
  const OptionRow* row = nullptr;  // Option, Invalid
  OptionValue value;               // Option
  std::string argumentText;        // Option: the argument as written
  std::string valueText;           // Option: the value as written
  std::string problem;             // Invalid: `CallTime takes line45, line44 or clock, not "noon"`
};

/// What a line held past the text kept of it (before its comment).
enum class LineBeyond {
  Nothing,  // the text is the whole line
  More,     // more, and the text holds the line's first "=" if it has one
  Equals,   // more, with the line's first "=" among it
};

/// Reads `text`, a line with its comment and trailing spaces already removed,
/// or the first kOptionLineKeep bytes of a longer one (`beyond` says which).
/// A line that names an option, holds an "=" and is longer than kept is
/// Invalid: no value or argument is that long.
OptionLineResult ParseOptionLine(std::string_view text, std::span<const OptionRow> table,
                                 LineBeyond beyond = LineBeyond::Nothing);

/// The longest value kept of a line; longer option values are refused.
inline constexpr std::size_t kOptionLineKeep = 8192;

}  // namespace kst3x
