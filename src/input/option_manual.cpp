#include "input/option_manual.h"

namespace kst3x {

namespace {

// Roff reads "\" as an escape and "-" as a hyphen; a line starting with "."
// or "'" would be a request. Option texts are ASCII.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c == '"') {
      out += "\\(dq";
    } else {
      out += c;
    }
  }
  if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

std::string OptionLinesManual(std::span<const OptionRow> table) {
  std::string out;
  for (const OptionRow& row : table) {
    out += ".TP\n.B \"" + Roff(OptionSynopsis(row)) + "\"\n" + Roff(OptionDescription(row)) + "\n";
  }
  return out;
}

}  // namespace kst3x
