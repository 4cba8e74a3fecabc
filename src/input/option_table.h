// Option lines: from line 12 of the settings file on, "Name = value" or
// "Name argument = value" sets a choice the eleven positional lines have no
// room for. Every option is one row of one table (option_table.cpp): its name,
// the argument it takes, the values it allows, its default, a line of help and
// how a value lands in the Settings. The reader, its messages and the help
// text all come from that table, so an option is added by adding a row.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kst3x {

struct Settings;

/// What may stand between an option's name and its "=".
enum class OptionArgument {
  None,         // nothing
  Speed,        // a speed in digits ("Speed 38400 = ...")
  DriveLetter,  // one letter, any case ("Drive C = ...")
  FormatName,   // one of the row's argumentValues, any case
  WordPair,     // two words, the first of argumentValues, the second of argumentValues2
};

/// What may stand after the "=".
enum class OptionValueKind {
  OneOf,   // one of the row's values, any case
  ListOf,  // any of the row's values, any case, separated by commas or blanks
  Number,  // a whole number in digits from the row's minimum to its maximum
  Text,    // any text of 1 to the row's maxLength characters, kept as written
  Name,    // 1 to the row's maxLength letters, digits, "_" or "-", kept as written
};

/// An option line's argument and value once checked, as a row's lander gets them.
struct OptionValue {
  std::string argument;              // Speed: the digits; DriveLetter: upper case;
                                     // FormatName, WordPair: as the row spells it,
                                     // WordPair's two words one blank apart
  std::string text;                  // OneOf: as the row spells it; others: as written
  std::size_t choice = 0;            // OneOf: index into the row's values
  std::vector<std::size_t> choices;  // ListOf: indexes, each once, in the row's order
  long number = 0;                   // Number
};

/// One option. Its default, what a board without the line gets, is written
/// once: a OneOf row's first value, a Number row's defaultNumber, else the
/// defaultValue text; the member of Settings it lands in starts there.
struct OptionRow {
  std::string_view name = {};
  OptionArgument argument = OptionArgument::None;
  std::vector<std::string_view> argumentValues = {};   // FormatName, WordPair: the names allowed
  std::vector<std::string_view> argumentValues2 = {};  // WordPair: the second word's
  OptionValueKind kind = OptionValueKind::OneOf;
  std::vector<std::string_view> values = {};  // OneOf, ListOf: the words allowed
  long minimum = 0;                           // Number
  long maximum = 0;                           // Number
  long defaultNumber = 0;                     // Number
  std::size_t maxLength = 0;                  // Text, Name: under half of kOptionLineKeep
  std::string_view valueName = {};            // Number, Text, Name: the value's name in the help
  std::string_view defaultValue = {};         // others: no entries or none, in words
  std::string_view help = {};                 // one line
  void (*land)(Settings&, const OptionValue&) = nullptr;
};

/// The options kst3x knows, in the order the help lists them.
std::span<const OptionRow> OptionTable();

/// The row named `name` ignoring ASCII case, or null.
const OptionRow* FindOption(std::span<const OptionRow> table, std::string_view name);

/// The row's default as its help shows it.
std::string DefaultText(const OptionRow& row);

/// How a row's line looks: "CallTime = line45|line44|clock".
std::string OptionSynopsis(const OptionRow& row);

/// What a row's help says beyond its line: the help, the limits and the default.
std::string OptionDescription(const OptionRow& row);

/// The help for option lines: one paragraph and a line per row of `table`.
std::string OptionLinesHelp(std::span<const OptionRow> table);

}  // namespace kst3x
