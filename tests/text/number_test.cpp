/*
 * Holds the number reader and the number printer to their edge cases. Reading takes what it can
 * from the front of a text and gives 0 where it finds no number, while values and sums beyond
 * single range stop at kSingleMax. Printing goes the other way, from a float to text of at most
 * seven digits, with or without blanks round it.
 */
#include "text/number.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

TEST(ReadNumberTest, TakesTheLongestDecimalPrefix) {
  // An exponent counts only when a digit follows it: "1E+" reads as 1, "1d3" as 1000.
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {"19200", 19200},
      {"  19200", 19200},
      {"\t 42", 42},
      {"19200BPS", 19200},
      {"-3", -3},
      {"+7", 7},
      {"1.5", 1.5},
      {".5", 0.5},
      {"5.", 5},
      {".", 0},
      {"-", 0},
      {"1E3", 1000},
      {"1d3", 1000},
      {"2.5E-1", 0.25},
      {"1E", 1},
      {"1E+", 1},
      {"nan", 0},
      {"inf", 0},
      {"Local", 0},
      {"   Local", 0},
      {"1e999", kSingleMax},
      {"-1e999", -kSingleMax},
      {"1e-999", 0},
      {"3.5e38", kSingleMax},
      {"00:45", 0},
      {"09:05", 9},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.want) << c.text;
}

TEST(ReadNumberTest, CounterIsItsFirstToken) {
  EXPECT_DOUBLE_EQ(ReadCounter(" 15 "), 15);
  EXPECT_DOUBLE_EQ(ReadCounter("12,34"), 12);
  EXPECT_DOUBLE_EQ(ReadCounter(" 7 8"), 7);
  EXPECT_DOUBLE_EQ(ReadCounter(""), 0);
}

TEST(ReadNumberTest, SumsAndProductsAreHeldAtSingleRange) {
  EXPECT_DOUBLE_EQ(SaturatingAdd(kSingleMax, kSingleMax), kSingleMax);
  EXPECT_DOUBLE_EQ(SaturatingMultiply(-kSingleMax, 2), -kSingleMax);
  EXPECT_DOUBLE_EQ(SaturatingAdd(1, 2), 3);
}

TEST(NumberTextTest, AtMostSevenSignificantDigits) {
  // Seven digits still print in full; 10000000 needs eight and turns to the exponent form, and
  // 12345678 is rounded to 1.234568E+07.
  struct Case {
    float value;
    const char* bare;
  } cases[] = {
      {0, "0"},
      {-0.0f, "0"},
      {15, "15"},
      {9999999, "9999999"},
      {10000000, "1E+07"},
      {12345678, "1.234568E+07"},
      {-3, "-3"},
      {0.5f, ".5"},
      {0.25f, ".25"},
      {1.5f, "1.5"},
      {0.001f, "1E-03"},
      {3.4028235e38f, "3.402823E+38"},
  };
  for (const Case& c : cases) EXPECT_EQ(BareNumberText(c.value), c.bare) << c.value;
}

TEST(NumberTextTest, OnItsOwnANumberHasBlanks) {
  // The leading blank stands where a minus sign would.
  EXPECT_EQ(NumberText(15), " 15 ");
  EXPECT_EQ(NumberText(0), " 0 ");
  EXPECT_EQ(NumberText(-3), "-3 ");
}

}  // namespace
}  // namespace kst3x
