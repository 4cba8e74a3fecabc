/*
 * Checks how single values from a host's drop file are fitted, recognised and labelled, one table
 * of inputs and exact results per rule. Values too long for the caller line are cut or clamped to
 * the width in kCallerLineFields, a port line is judged local or not, and speeds are matched to
 * labels as numbers. The tests share no state.
 */
#include "input/host_values.h"

#include <gtest/gtest.h>

#include "text/fields.h"

namespace kst3x {
namespace {

// Throws when the table has no such line, so a mistyped line number in a case stops the test
// instead of checking the wrong field.
const CallerLineField& FieldOfLine(int line) {
  for (const CallerLineField& field : kCallerLineFields) {
    if (field.line == line) return field;
  }
  throw std::logic_error("no such field");
}

std::string Dots(std::size_t n) {
  return std::string(n, kMiddleDot);
}

TEST(HostValuesTest, LongValuesAreFittedToTheirField) {
  struct Case {
    int line;
    std::string value;
    std::string fitted;
  } cases[] = {
      // Values that fit come out exactly as the caller line would have them.
      {10, "JOHN SMITH", "JOHN SMITH" + Dots(15)},
      {11, "DALLAS, TX", Dots(20) + "DALLAS, TX"},
      {16, "1021", "  1021"},
      // Names and towns are cut at their width, blanks kept.
      {10, "MARIA DEL CARMEN RODRIGUEZ", "MARIA DEL CARMEN RODRIGUE"},
      {11, "LLANFAIRPWLLGWYNGYLL, GWYNEDD, UK", "LLANFAIRPWLLGWYNGYLL, GWYNEDD,"},
      {10, std::string(24, 'A') + "  ", std::string(24, 'A') + " "},
      // A count whose blanks make it long keeps its number.
      {16, "    1234 ", "  1234"},
      {52, "00000000000042", "    42"},
      // A count too wide becomes the nearest number that fits.
      {16, "1234567", "999999"},
      {48, "123456789012", "9999999"},
      {28, "-1234567", "-99999"},
      {29, "1.5E+07", "999999"},
      {49, "    12.75  ", "  12.75"},
      {52, "ABCDEFGHIJ", "     0"},
  };
  for (const Case& c : cases) {
    const CallerLineField& field = FieldOfLine(c.line);
    std::string fitted = FitLongValue(c.value, field);
    EXPECT_EQ(fitted, c.fitted) << "line " << c.line << " \"" << c.value << "\"";
    // Ties the typed result to the width in the table, so a changed width shows up here.
    EXPECT_EQ(fitted.size(), field.width);
  }
}

TEST(HostValuesTest, LongValueWarningNamesLineLengthAndWidth) {
  EXPECT_EQ(LongValueWarning("door.sys", 11, 34, 30),
            "door.sys line 11 is 34 characters, cut to 30");
}

// Letter case, one closing colon and trailing blanks make no difference; a leading blank, a tab or
// anything after the colon does.
TEST(HostValuesTest, OnlyComZeroIsALocalPort) {
  struct Case {
    const char* line;
    bool local;
  } cases[] = {
      {"COM0:", true},  {"COM0", true},    {"com0:", true},   {"Com0  ", true},
      {"COM1:", false}, {" COM0:", false}, {"COM0:1", false}, {"COM0::", false},
      {"", false},      {"COM", false},    {"COM0\t", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLocalPort(c.line), c.local) << '"' << c.line << '"';
}

TEST(HostValuesTest, SpeedLabelsMatchTheSpeedAsANumber) {
  SpeedLabels labels = {{"38400", "Telnet"}, {"57600", "SSH"}};
  // SpeedKey must drop the leading zero, so that this replaces "Telnet" under 38400 rather than
  // adding a second entry.
  labels[SpeedKey("038400")] = "Net";
  struct Case {
    const char* speedLine;
    std::optional<std::string> label;
  } cases[] = {
      {"38400", "Net"},  // a later label of the same speed wins
      {"  57600 ", "SSH"},    {"057600", "SSH"},
      {"2400", std::nullopt}, {"38400 baud", std::nullopt},
      {"", std::nullopt},     {"0", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindSpeedLabel(labels, c.speedLine), c.label) << c.speedLine;
}

// The column is 8 wide: "Telnet" gets two blanks in front, "Internet" fills it, and an empty label
// still gives 8 blanks.
TEST(HostValuesTest, SpeedLabelsAreRightAlignedInTheSpeedColumn) {
  EXPECT_EQ(SpeedLabelField("Telnet"), "  Telnet");
  EXPECT_EQ(SpeedLabelField("Internet"), "Internet");
  EXPECT_EQ(SpeedLabelField(""), "        ");
}

}  // namespace
}  // namespace kst3x
