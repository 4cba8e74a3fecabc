/*
 * Checks the 64-bit FNV-1a digest against known values, and its hexadecimal form.
 */
#include "text/digest.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

TEST(DigestTest, KnownValuesOfTheDigest) {
  struct Case {
    const char* bytes;
    const char* hex;
  } cases[] = {
      {"", "cbf29ce484222325"},
      {"a", "af63dc4c8601ec8c"},
      {"foobar", "85944171f73967e8"},
  };
  for (const Case& c : cases) {
    Fnv1a64 digest;
    digest.Add(std::string_view(c.bytes));
    EXPECT_EQ(HexDigits(digest.value()), c.hex) << c.bytes;
  }
  // The leading zero must stay: the text has 16 digits whatever the value's size.
  EXPECT_EQ(HexDigits(0x0123456789abcdefull), "0123456789abcdef");
}

}  // namespace
}  // namespace kst3x
