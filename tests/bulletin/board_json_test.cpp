/*
 * Checks the JSON text made from a board's figures. A small board and an empty one are filled in
 * memory and passed to BoardJson: the first is compared with the whole expected document, the
 * second is only searched for the parts that matter when there is nothing to count. JsonString and
 * JsonNumber are also called on their own, with text and values that include ones a JSON document
 * could not hold as they stand.
 */
#include "bulletin/board_json.h"

#include <gtest/gtest.h>

#include "text/fields.h"

namespace kst3x {
namespace {

// A ranking line from its pieces: name and town filled as the drop-file reader fills them.
RankingLine Line(const std::string& name, const std::string& city, const std::string& rest) {
  return FitLeft(name, 25, kMiddleDot) + PadLeft(city, 30, kMiddleDot) + rest;
}

TEST(BoardJsonTest, TheWholeDocumentOfASmallBoard) {
  BoardFigures figures;
  figures.generated = {"12-22-2026", "18:32:36"};
  auto& callers = figures.rankings[0];
  // The seed line gets no entry in the expected "callers", which holds MARY JONES alone; the ten
  // seed lines of the next list give an empty array.
  callers = {Line("MARY JONES", "PORTLAND, OR", "   118  12-22-26"), kCallsSeedLine};
  figures.rankings[1] = std::vector<RankingLine>(10, kCallsSeedLine);
  figures.rankings[2] = {Line("Nightjar \"Q\"", "C:\\DOS", "     7     350k")};
  figures.rankings[3] = {};
  // The town's literal is in two pieces because a hex escape takes in every hex digit after it, so
  // the D of DULUTH would become part of \xFA. The dot is expected to vanish from the output like
  // the fill around a name.
  figures.rankings[4] = {Line("RAY\x81",
                              "\xFA"
                              "DULUTH",
                              "  9:05     38400"),
                         kLastTenSeedLine};
  // Percentages are shares of the busiest band, here the last with 3 calls, and are cut, not
  // rounded: 2 of 3 gives 66.
  figures.histogram.counters = {0, 0, 1, 0, 0, 0, 2, 3};
  figures.histogram.sinceLine = "12-22-2026 at 18:30:00";
  figures.histogram.total = 6;

  EXPECT_EQ(
      BoardJson(figures),
      "{\n"
      "  \"generated\": \"2026-12-22T18:32:36\",\n"
      "  \"callers\": [\n"
      "    {\"name\": \"MARY JONES\", \"city\": \"PORTLAND, OR\", \"count\": 118, "
      "\"lastCall\": \"12-22-26\"}\n"
      "  ],\n"
      "  \"messageWriters\": [],\n"
      "  \"uploaders\": [\n"
      "    {\"name\": \"Nightjar \\\"Q\\\"\", \"city\": \"C:\\\\DOS\", \"files\": 7, "
      "\"kilobytes\": 350}\n"
      "  ],\n"
      "  \"downloaders\": [],\n"
      "  \"lastTen\": [\n"
      "    {\"name\": \"RAY\xC3\xBC\", \"city\": \"DULUTH\", \"time\": \"9:05\", "
      "\"speed\": \"38400\"}\n"
      "  ],\n"
      "  \"callTimes\": [\n"
      "    {\"from\": \"00:00\", \"to\": \"03:59\", \"calls\": 0, \"percentOfBusiest\": 0},\n"
      "    {\"from\": \"04:00\", \"to\": \"07:59\", \"calls\": 0, \"percentOfBusiest\": 0},\n"
      "    {\"from\": \"08:00\", \"to\": \"11:59\", \"calls\": 1, \"percentOfBusiest\": 33},\n"
      "    {\"from\": \"12:00\", \"to\": \"15:59\", \"calls\": 0, \"percentOfBusiest\": 0},\n"
      "    {\"from\": \"16:00\", \"to\": \"17:59\", \"calls\": 0, \"percentOfBusiest\": 0},\n"
      "    {\"from\": \"18:00\", \"to\": \"19:59\", \"calls\": 0, \"percentOfBusiest\": 0},\n"
      "    {\"from\": \"20:00\", \"to\": \"21:59\", \"calls\": 2, \"percentOfBusiest\": 66},\n"
      "    {\"from\": \"22:00\", \"to\": \"23:59\", \"calls\": 3, \"percentOfBusiest\": 100}\n"
      "  ],\n"
      "  \"since\": \"12-22-2026 at 18:30:00\",\n"
      "  \"total\": 6\n"
      "}\n");
}

TEST(BoardJsonTest, StringsAreDecodedFromCp437AndEscaped) {
  struct Case {
    // A std::string, not a pointer, so that the last case can hold a NUL byte, which is to come
    // out as a space.
    std::string cp437;
    const char* json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\xB3\xFA\x81", "\"\xE2\x94\x82\xC2\xB7\xC3\xBC\""},  // │·ü
      {"\x1b[2J\x01", "\"\xE2\x86\x90[2J\xE2\x98\xBA\""},    // control bytes as the PC draws them
      {std::string("\0", 1), "\" \""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonString(c.cp437), c.json) << c.cp437;
}

// JSON wants a digit before the decimal point, hence "0.5" and "-0.25". The last case is the
// largest float widened to double.
TEST(BoardJsonTest, NumbersAreValidJsonWhateverAHandEditedFileHolds) {
  struct Case {
    double value;
    const char* json;
  } cases[] = {
      {0, "0"},
      {118, "118"},
      {-5, "-5"},
      {1e7, "10000000"},
      {0.5, "0.5"},
      {-0.25, "-0.25"},
      {3.4028234663852886e38, "3.4028234663852886e+38"},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonNumber(c.value), c.json) << c.value;
}

TEST(BoardJsonTest, ABoardOfNoCallsMeasuresNothing) {
  BoardFigures figures;
  figures.generated = {"01-02-2027", "00:00:01"};
  // The busiest band counts 0, so there is nothing to divide by; the band of -4 must still show a
  // share of 0.
  figures.histogram.counters = {-4, 0, 0, 0, 0, 0, 0, 0};  // only a hand edit gives this
  std::string json = BoardJson(figures);
  EXPECT_NE(json.find("\"calls\": -4, \"percentOfBusiest\": 0}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"callers\": [],\n"), std::string::npos) << json;
  EXPECT_NE(json.find("\"since\": \"\",\n  \"total\": 0\n}"), std::string::npos) << json;
}

}  // namespace
}  // namespace kst3x
