#include "bulletin/inert_text.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

TEST(InertTextTest, OnlyTheLastAtOfARunAndNoControlByteSurvive) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"bob@home", "bob@home"},
      {"@1F@", "?1F@"},
      {"@CLS@", "?CLS@"},
      {"@A@B@", "?A?B@"},
      {"@EOF@ @USER@", "?EOF@ ?USER@"},
      {"a@b c@d @ @", "a@b c@d @ @"},
      {"@@@", "??@"},
      {std::string("\x1B[2J\x01"
                   "A\x7F\t\r\n"),
       "?[2J?A????"},
      {std::string("\x80\xFA\xFF@x@", 6), std::string("\x80\xFA\xFF?x@", 6)},
      {std::string("@1F@\x1B@", 6), "?1F??@"},  // a control byte does not end a run
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string shown = MakeInert(c.text);
    EXPECT_EQ(shown, c.shown) << c.text;
    EXPECT_EQ(shown.size(), c.text.size());
  }
}

}  // namespace
}  // namespace kst3x
