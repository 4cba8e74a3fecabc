/*
 * Pins down the fixed-width text helpers byte by byte: what filling, cutting, trimming and
 * upper-casing change, and where a centred text starts in the box.
 */
#include "text/fields.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

TEST(FieldsTest, FitFillsAndCuts) {
  EXPECT_EQ(FitLeft("ab", 4), "ab  ");
  EXPECT_EQ(FitLeft("abcdef", 4), "abcd");
  EXPECT_EQ(FitLeft("ab", 4, kMiddleDot), std::string("ab") + kMiddleDot + kMiddleDot);
  EXPECT_EQ(PadLeft("7", 3), "  7");
  EXPECT_EQ(PadLeft("12345", 3), "12345");
}

TEST(FieldsTest, UpperCasingAndTrimmingTouchOnlyTheirBytes) {
  EXPECT_EQ(UpperAscii("abz{}`\x84\x81 q"), "ABZ{}`\x84\x81 Q");
  EXPECT_EQ(TrimRightSpaces("a b \t  "), "a b \t");
  EXPECT_EQ(TrimRightSpaces("    "), "");
  EXPECT_EQ(TrimLeftSpaces("  \ta "), "\ta ");
}

TEST(FieldsTest, CentringPutsTheOddSpaceOnTheRight) {
  // In a box of 75, 42 letters leave 33 blanks, 16 left and 17 right. Length 80 is cut to the box;
  // length 0 has no x to find, so its 37 goes unchecked.
  struct Case {
    std::size_t length;
    std::size_t left;
  } cases[] = {{42, 16}, {39, 18}, {47, 14}, {0, 37}, {75, 0}, {80, 0}};
  for (const Case& c : cases) {
    std::string centred = CentreInBox(std::string(c.length, 'x'));
    ASSERT_EQ(centred.size(), kBoxWidth);
    EXPECT_EQ(centred.find('x'), c.length == 0 ? std::string::npos : c.left) << c.length;
  }
}

}  // namespace
}  // namespace kst3x
