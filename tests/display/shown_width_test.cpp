/*
 * Checks that only complete codes are left out of a line's width: "@@1F@" is 1 wide, its first @
 * being plain text.
 */
#include "display/at_codes.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

TEST(ShownWidthTest, CodesTakeNoRoom) {
  struct Case {
    const char* line;
    std::size_t width;
  } cases[] = {
      {"", 0},   {"abc", 3},  {"@1F@abc", 3}, {"@CLS@@0E@x@07@", 1}, {"@1f@", 4},  {"@G1@", 4},
      {"@@", 2}, {"a@1F", 4}, {"@1F@@", 1},   {"bob@home", 8},       {"@@1F@", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownWidth(c.line), c.width) << c.line;
}

}  // namespace
}  // namespace kst3x
