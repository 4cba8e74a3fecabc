#include "input/option_lines.h"

#include "text/fields.h"

namespace kst3x {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigits(std::string_view text) {
  // Without this test an empty text would pass as digits, so "Speed = FAST" would be taken as a
  // label for no speed and CheckNumber would give std::stol nothing to convert.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A name that can stand in a file name on every system: no separator, no
// dot, no blank.
bool IsName(std::string_view text, std::size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  for (char c : text) {
    if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '-') return false;
  }
  return true;
}

// A text as a message quotes it; an absurd value is shown by its start only,
// as is one the line held more of than was kept (`more`).
std::string Quoted(std::string_view text, bool more = false) {
  constexpr std::size_t kShown = 60;
  std::string quoted = "\"";
  quoted += Cut(text, kShown);
  if (text.size() > kShown || more) quoted += "...";
  quoted += "\"";
  return quoted;
}

// "a", "a or b", "a, b or c".
std::string Alternatives(const std::vector<std::string_view>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " or " : ", ";
    out += words[i];
  }
  return out;
}

// The index of `word` among `words` ignoring ASCII case, or words.size().
std::size_t IndexOf(const std::vector<std::string_view>& words, std::string_view word) {
  std::string wanted = UpperAscii(word);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (UpperAscii(words[i]) == wanted) return i;
  }
  return words.size();
}

std::string Refusal(const OptionRow& row, std::string_view takes, std::string_view given,
                    bool more = false) {
  std::string problem(row.name);
  problem += " takes ";
  problem += takes;
  problem += ", not ";
  problem += Quoted(given, more);
  return problem;
}

// What the row takes before its "=", as its refusal says it.
std::string ArgumentTakes(const OptionRow& row) {
  switch (row.argument) {
    case OptionArgument::None:
      return "nothing before \"=\"";
    case OptionArgument::Speed:
      return "a speed in digits before \"=\"";
    case OptionArgument::DriveLetter:
      return "a drive letter before \"=\"";
    case OptionArgument::FormatName:
      return "a format name (" + Alternatives(row.argumentValues) + ") before \"=\"";
    case OptionArgument::WordPair:
      return "two words (" + Alternatives(row.argumentValues) + ", then " +
             Alternatives(row.argumentValues2) + ") before \"=\"";
  }
  return "";
}

// What the row takes after its "=", as its refusal says it.
std::string ValueTakes(const OptionRow& row) {
  switch (row.kind) {
    case OptionValueKind::OneOf:
    case OptionValueKind::ListOf:
      return Alternatives(row.values);
    case OptionValueKind::Number:
      return "a whole number from " + std::to_string(row.minimum) + " to " +
             std::to_string(row.maximum);
    case OptionValueKind::Text:
      return "a text of 1 to " + std::to_string(row.maxLength) + " characters";
    case OptionValueKind::Name:
      return "1 to " + std::to_string(row.maxLength) + " letters, digits, \"_\" or \"-\"";
  }
  return "";
}

// Checks the argument; returns the problem, or "" with `value.argument` set.
std::string CheckArgument(const OptionRow& row, std::string_view given, OptionValue& value) {
  switch (row.argument) {
    case OptionArgument::None:
      if (given.empty()) return "";
      break;
    case OptionArgument::Speed:
      if (IsDigits(given)) {
        value.argument = std::string(given);
        return "";
      }
      break;
    case OptionArgument::DriveLetter:
      if (given.size() == 1 && IsLetter(given[0])) {
        value.argument = UpperAscii(given);
        return "";
      }
      break;
    case OptionArgument::FormatName: {
      std::size_t i = IndexOf(row.argumentValues, given);
      if (i < row.argumentValues.size()) {
        value.argument = std::string(row.argumentValues[i]);
        return "";
      }
      break;
    }
    case OptionArgument::WordPair: {
      std::size_t blank = given.find_first_of(" \t");
      if (blank == std::string_view::npos) break;
      std::string_view first = given.substr(0, blank);
      std::string_view second = TrimBlanks(given.substr(blank));
      std::size_t i = IndexOf(row.argumentValues, first);
      std::size_t j = IndexOf(row.argumentValues2, second);
      if (i < row.argumentValues.size() && j < row.argumentValues2.size()) {
        value.argument =
            std::string(row.argumentValues[i]) + " " + std::string(row.argumentValues2[j]);
        return "";
      }
      break;
    }
  }
  return Refusal(row, ArgumentTakes(row), given);
}

std::string CheckList(const OptionRow& row, std::string_view given, OptionValue& value) {
  std::vector<bool> chosen(row.values.size(), false);
  std::size_t start = 0;
  while (start <= given.size()) {
    std::size_t end = given.find_first_of(", \t", start);
    if (end == std::string_view::npos) end = given.size();
    std::string_view word = given.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    std::size_t i = IndexOf(row.values, word);
    if (i == row.values.size()) return Refusal(row, ValueTakes(row), word);
    chosen[i] = true;
  }
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (chosen[i]) value.choices.push_back(i);
  }
  return "";
}

std::string CheckNumber(const OptionRow& row, std::string_view given, OptionValue& value) {
  // Ten digits already exceed every maximum an option may have.
  if (IsDigits(given) && given.size() < 10) {
    long n = std::stol(std::string(given));
    if (n >= row.minimum && n <= row.maximum) {
      value.number = n;
      return "";
    }
  }
  return Refusal(row, ValueTakes(row), given);
}

// Checks the value; returns the problem, or "" with `value` filled in.
std::string CheckValue(const OptionRow& row, std::string_view given, OptionValue& value) {
  value.text = std::string(given);
  switch (row.kind) {
    case OptionValueKind::OneOf: {
      std::size_t i = IndexOf(row.values, given);
      if (i == row.values.size()) return Refusal(row, ValueTakes(row), given);
      value.choice = i;
      value.text = std::string(row.values[i]);
      return "";
    }
    case OptionValueKind::ListOf:
      return CheckList(row, given, value);
    case OptionValueKind::Number:
      return CheckNumber(row, given, value);
    case OptionValueKind::Text:
      if (!given.empty() && given.size() <= row.maxLength) return "";
      return Refusal(row, ValueTakes(row), given);
    case OptionValueKind::Name:
      if (IsName(given, row.maxLength)) return "";
      return Refusal(row, ValueTakes(row), given);
  }
  return "";
}

}  // namespace

OptionLineResult ParseOptionLine(std::string_view text, std::span<const OptionRow> table,
                                 LineBeyond beyond) {
  OptionLineResult result;
  std::string_view rest = TrimBlanks(text);
  std::size_t nameEnd = 0;
  while (nameEnd < rest.size() && !IsBlank(rest[nameEnd]) && rest[nameEnd] != '=') ++nameEnd;
  std::size_t equals = rest.find('=');
  // A name the kept text cuts short names no option: none is that long.
  bool named = nameEnd < rest.size() || beyond == LineBeyond::Nothing;
  const OptionRow* row = named ? FindOption(table, rest.substr(0, nameEnd)) : nullptr;
  if (row == nullptr) return result;
  if (equals == std::string_view::npos && beyond != LineBeyond::Equals) return result;

  result.row = row;
  if (beyond != LineBeyond::Nothing) {
    // Longer than any value could be: refused as the value, or as the
    // argument when even the "=" lies past the kept text, before anything
    // is counted, like any value the option does not take.
    result.kind = OptionLineResult::Invalid;
    result.problem =
        equals == std::string_view::npos
            ? Refusal(*row, ArgumentTakes(*row), TrimBlanks(rest.substr(nameEnd)), true)
            : Refusal(*row, ValueTakes(*row), TrimBlanks(rest.substr(equals + 1)), true);
    return result;
  }
  std::string_view argument = TrimBlanks(rest.substr(nameEnd, equals - nameEnd));
  std::string_view value = TrimBlanks(rest.substr(equals + 1));
  result.problem = CheckArgument(*row, argument, result.value);
  if (result.problem.empty()) result.problem = CheckValue(*row, value, result.value);
  if (!result.problem.empty()) {
    result.kind = OptionLineResult::Invalid;
    return result;
  }
  result.kind = OptionLineResult::Option;
  result.argumentText = std::string(argument);
  result.valueText = std::string(value);
  return result;
}

}  // namespace kst3x
