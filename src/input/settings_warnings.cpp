/*
 * Judges settings text that parses yet probably isn't what its writer meant, and answers with a
 * warning, or an empty string when there is nothing to say. An unknown word is compared with the
 * option table by edit distance, so a near miss can bring a suggestion. Quoted input passes
 * through the tab display first, which keeps an invisible tab visible in the message.
 */
#include "input/settings_warnings.h"

#include <algorithm>
#include <vector>

#include "text/fields.h"

namespace kst3x {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The first word of `text`: up to a blank, "=" or ":".
std::string_view FirstWord(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end]) && text[end] != '=' && text[end] != ':') ++end;
  return text.substr(0, end);
}

// Counts the single-character inserts, deletes and replacements that turn `a` into `b`, keeping
// one row of the usual table. Before pass i, row[j] is the distance from the first i - 1
// characters of `a` to the first j of `b`.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before row[j] is overwritten, because the next column needs it as its diagonal.
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1] ? 1 : 0)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

const OptionRow* NearestOption(std::span<const OptionRow> table, std::string_view word) {
  // A name longer than any option's is no misspelling of one.
  if (word.empty() || word.size() > 40) return nullptr;
  const std::string wanted = UpperAscii(word);
  const OptionRow* nearest = nullptr;
  std::size_t best = 0;
  for (const OptionRow& row : table) {
    std::size_t distance = EditDistance(wanted, UpperAscii(row.name));
    // The strict comparison lets the earlier table row win a tie.
    if (nearest == nullptr || distance < best) {
      nearest = &row;
      best = distance;
    }
  }
  // Two edits, and fewer than a third of the name: "CalTime", "DropFileAges".
  return nearest != nullptr && best <= 2 && best * 3 < nearest->name.size() ? nearest : nullptr;
}

std::string LocalFlagWarning(std::string_view value) {
  if (value == "NO") return "";
  std::string_view word = value;
  while (!word.empty() && IsBlank(word.back())) word.remove_suffix(1);
  if (UpperAscii(word) != "NO") return "";
  return "local calls: \"" + ShowTabs(value) +
         "\" is not exactly \"NO\", so local callers are counted; write NO, in capitals, alone";
}

std::string IgnoredLineWarning(std::string_view text, std::span<const OptionRow> table) {
  std::string_view word = FirstWord(text);
  if (word.empty()) return "";
  // The word holds no blank and only blanks precede it, so the first match is the word itself.
  std::size_t after = text.find(word) + word.size();
  while (after < text.size() && IsBlank(text[after])) ++after;
  const bool colon = after < text.size() && text[after] == ':';
  const bool equals = text.find('=') != std::string_view::npos;
  if (const OptionRow* exact = FindOption(table, word)) {
    if (colon && !equals) {
      return std::string(exact->name) + " is written with \":\"; an option line takes \"=\" (" +
             std::string(exact->name) + " = ...), so this line is ignored";
    }
    return "";
  }
  // Without "=" or ":" an unknown line passes as a note.
  if (!equals && !colon) return "";
  std::string warning = "\"" + ShowTabs(word) + "\" is no option, so this line is ignored";
  if (const OptionRow* near = NearestOption(table, word)) {
    warning += "; did you mean " + std::string(near->name) + "?";
  }
  return warning;
}

std::string ShowTabs(std::string_view text) {
  std::string shown;
  for (char c : text) {
    if (c == '\t') {
      shown += "<TAB>";
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace kst3x
