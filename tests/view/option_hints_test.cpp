/*
 * Feeds OptionHints sets of signs from a drop file and checks which option lines come back.
 * Signs52 gives a set that draws no hint when both call times are 15:01, so each case changes just
 * the signs it is about. Proposed cuts the hints down to their option lines, which leaves the
 * explanatory wording to the last test alone.
 */
#include "view/option_hints.h"

#include <gtest/gtest.h>

namespace kst3x {
namespace {

// The option line each hint proposes, or the hint itself when it proposes none.
std::vector<std::string> Proposed(const std::vector<std::string>& hints) {
  std::vector<std::string> out;
  for (const std::string& hint : hints) {
    // For a hint that starts "LongValues = cut": the search finds the closing quote, and substr
    // drops the opening one and stops before the closing one. A hint of another shape stays whole,
    // so an unexpected one shows its full text in the failure.
    std::size_t close = hint.find("\":");
    out.push_back(hint.starts_with('"') && close != std::string::npos ? hint.substr(1, close - 1)
                                                                      : hint);
  }
  return out;
}

// The default speed of 2400 draws no Telnet label in these cases, while 38400 and 57600 do.
DropFileSigns Signs52(const char* line44, const char* line45, const char* speed = "2400") {
  DropFileSigns signs;
  signs.lineCount = 52;
  signs.port = "COM1:";
  signs.speed = speed;
  signs.thisCallTime = line44;
  signs.callTime = line45;
  signs.clockTime = "15:20:07";
  return signs;
}

TEST(OptionHintsTest, HostsSignsProposeTheirOptions) {
  DropFileSigns original = Signs52("", "", "57600");
  original.lineCount = 31;
  original.thisCallTime.reset();
  original.callTime.reset();
  DropFileSigns shifted = Signs52("15:01", "32768", "57600");
  shifted.lineCount = 51;
  DropFileSigns utf8Name = Signs52("15:01", "15:01");
  utf8Name.utf8Lines = {10};
  DropFileSigns console = Signs52("15:01", "15:01", "38400");
  console.port = "COM0:";
  DropFileSigns longTown = Signs52("15:01", "15:01");
  longTown.longValues = {{11, 34, 30}};

  struct Case {
    const char* host;
    DropFileSigns signs;
    std::vector<std::string> proposed;
  } cases[] = {
      {"line 45 right", Signs52("14:58", "15:01"), {}},
      {"WWIV-like", Signs52("15:01", "00:01"), {"CallTime = line44"}},
      {"GameSrv-like",
       Signs52("00:00", "00:00", "57600"),
       {"CallTime = clock", "Speed 57600 = Telnet"}},
      {"ENiGMA-like",
       Signs52("03:01", "03:01", "57600"),
       {"CallTime = clock", "Speed 57600 = Telnet"}},
      {"previous call on 45", Signs52("15:01", "09:05"), {"CallTime = line44"}},
      {"31 lines", original, {"DropFileLines = 31", "Speed 57600 = Telnet"}},
      {"51 lines", shifted, {"DropFileLines = 51", "Speed 57600 = Telnet"}},
      {"UTF-8 name", utf8Name, {"DropFileText = utf-8"}},
      {"COM0 with a speed", console, {"LocalWhen = port", "Speed 38400 = Telnet"}},
      {"long town", longTown, {"LongValues = cut"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Proposed(OptionHints(c.signs, HostOptions{})), c.proposed) << c.host;
  }
}

TEST(OptionHintsTest, OptionsAlreadySetAreNotProposed) {
  DropFileSigns signs = Signs52("00:00", "00:00", "38400");
  signs.lineCount = 52;
  signs.port = "com0";
  signs.utf8Lines = {10, 11};
  signs.longValues = {{10, 27, 25}};
  HostOptions set;
  set.callTime = CallTimeSource::Clock;
  set.longValues = LongValueRule::Cut;
  set.dropFileText = DropFileText::Utf8;
  set.localWhen = LocalWhen::Either;
  set.speedLabels = {{"38400", "Telnet"}};
  EXPECT_EQ(OptionHints(signs, set), std::vector<std::string>{});
  // The same signs under default options give five proposals, which proves that the empty list
  // above comes from the options set and not from signs too weak to draw a hint.
  EXPECT_EQ(Proposed(OptionHints(signs, HostOptions{})).size(), 5u);
}

TEST(OptionHintsTest, ALongValueHintSaysWhichLineAndByHowMuch) {
  DropFileSigns signs = Signs52("15:01", "15:01");
  signs.longValues = {{11, 34, 30}};
  signs.utf8Lines = {10, 11};
  EXPECT_EQ(OptionHints(signs, HostOptions{}),
            (std::vector<std::string>{
                "\"DropFileText = utf-8\": lines 10 and 11 are UTF-8 text, turned into CP437 then",
                "\"LongValues = cut\": line 11 is 34 characters, 4 more than its field of 30;"
                " cut to fit, the call is counted"}));
}

}  // namespace
}  // namespace kst3x
