// The option table, docs/options.md and `kst3x --help` name the same
// options with the same values: a row added, renamed or changed in one
// shows here until the others follow.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "input/option_table.h"
#include "run/command_line.h"

namespace kst3x {
namespace {

// Splits a table row at pipes that have no backslash before them. The scan starts at index 1 to
// pass the leading pipe, and a cell is stored when its closing pipe is met, so "| a | b |" gives
// "a" and "b", and text after the last pipe is dropped.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|' && row[i - 1] != '\\') {
      std::size_t a = cell.find_first_not_of(' ');
      std::size_t b = cell.find_last_not_of(' ');
      // A cell of spaces alone has no first non-space, and substr from npos would throw, so it is
      // stored as "".
      cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

// The rows of the table of option lines in docs/options.md, by option name.
std::map<std::string, std::vector<std::string>> DocumentedOptions() {
  std::ifstream in(KST3X_SOURCE_DIR "/docs/options.md", std::ios::binary);
  EXPECT_TRUE(in) << "docs/options.md";
  std::map<std::string, std::vector<std::string>> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    // The separator row below the header starts with a pipe but has no backtick, so it neither
    // ends the table nor becomes an option.
    if (line.rfind("| option | values | default |", 0) == 0) {
      inTable = true;
    } else if (inTable && line.rfind("|", 0) != 0) {
      break;
    } else if (inTable && line.rfind("| `", 0) == 0) {
      std::vector<std::string> cells = Cells(line);
      // The name runs from behind the opening backtick to the next space or backtick: in "`Drive
      // C`" the search stops at 6, and substr(1, 5) gives "Drive".
      std::string name = cells[0].substr(1, cells[0].find_first_of(" `", 1) - 1);
      rows[name] = cells;
    }
  }
  return rows;
}

TEST(OptionTableDocs, EveryRowIsDocumentedWithItsValuesAndDefault) {
  std::map<std::string, std::vector<std::string>> documented = DocumentedOptions();
  ASSERT_FALSE(documented.empty()) << "no table of option lines in docs/options.md";
  for (const OptionRow& row : OptionTable()) {
    std::string name(row.name);
    SCOPED_TRACE(name);
    auto found = documented.find(name);
    ASSERT_NE(found, documented.end()) << "docs/options.md has no row for the option";
    ASSERT_EQ(found->second.size(), 4u);
    const std::string& values = found->second[1];
    const std::string& defaultCell = found->second[2];
    switch (row.kind) {
      case OptionValueKind::OneOf:
        // The default is checked first, then the fall through applies the same check of the value
        // list that ListOf rows get.
        EXPECT_EQ(defaultCell, "`" + DefaultText(row) + "`");
        [[fallthrough]];
      case OptionValueKind::ListOf:
        for (std::string_view value : row.values) {
          EXPECT_NE(values.find("`" + std::string(value) + "`"), std::string::npos) << value;
        }
        break;
      case OptionValueKind::Number:
        // rfind with position 0 matches only at the start, so the range must open the cell, while
        // further text may follow it.
        EXPECT_EQ(
            values.rfind(std::to_string(row.minimum) + " to " + std::to_string(row.maximum), 0), 0u)
            << values;
        EXPECT_EQ(defaultCell, DefaultText(row));
        break;
      case OptionValueKind::Name:
        EXPECT_NE(values.find("1 to " + std::to_string(row.maxLength)), std::string::npos)
            << values;
        break;
      case OptionValueKind::Text:
        break;
    }
  }
}

TEST(OptionTableDocs, EveryDocumentedOptionIsARow) {
  for (const auto& [name, cells] : DocumentedOptions()) {
    EXPECT_NE(FindOption(OptionTable(), name), nullptr) << name << " is documented but no option";
  }
}

TEST(OptionTableDocs, HelpListsEveryRow) {
  std::string help = UsageText();
  for (const OptionRow& row : OptionTable()) {
    // The line break and indent before the name and the space after it demand the whole name, so a
    // longer name that begins the same cannot satisfy the check.
    EXPECT_NE(help.find("\n  " + std::string(row.name) + " "), std::string::npos) << row.name;
  }
}

}  // namespace
}  // namespace kst3x
