/*
 * Drives UpdateTopTen over ranking files held in memory and compares the resulting table slot by
 * slot. Fold is the common path: it turns a list of lines into DOS text, runs one update and
 * returns the table with the console text. A and B build the lines to expect and Townless the
 * caller that produces them, so the three have to agree on widths, date and kilobytes. Slots 1 to
 * 10 are the ranking, and slot 11 holds the line that was pushed off or kept out.
 */
#include "stats/top_ten.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/failure.h"
#include "support/board.h"
#include "support/caller.h"
#include "support/fake_platform.h"
#include "text/fields.h"

namespace kst3x {
namespace {

// Thirty fill characters are the town field at its full width, which is what an empty city becomes
// once it is fitted.
const std::string kTownless(30, kMiddleDot);

// A Layout A line of a caller with no town, dated 01-01-25.
std::string A(const std::string& name, const std::string& count) {
  // The name takes positions 1 to 25, the town 26 to 55, the count 56 to 61, then two blanks and
  // an eight-character date, 71 in all.
  return FitLeft(name, 25, kMiddleDot) + kTownless + PadLeft(count, 6) + "  01-01-25";
}

// A Layout B line of a caller with no town and no kilobytes.
std::string B(const std::string& name, const std::string& count) {
  // The extra blank moves the count to positions 57 to 62, one to the right of Layout A; the nine
  // characters after it bring the line to the same 71.
  return FitLeft(name, 25, kMiddleDot) + kTownless + " " + PadLeft(count, 6) + "       0k";
}

// What one update leaves behind, copied out so that it outlives the reader and console local to
// Fold.
struct Update {
  RankingTable table;
  std::string console;
};

// The default date has to stay in step with the "01-01-25" that A writes, or no line written for
// the caller would match its expected line. The table starts out fresh, so what the slots hold
// afterwards comes from `file` and the caller alone.
Update Fold(RankingKind kind, const std::vector<std::string>& file, const CallerRecord& caller,
            const std::string& date = "01-01-2025") {
  MemoryInputFile input(DosLines(file));
  DosTextReader reader(input, "DATA\\kst.txt");
  FakeConsole console;
  Update update;
  UpdateTopTen(kind, update.table, reader, caller, ClockReading{date, "14:32:10"}, console);
  update.console = console.out;
  return update;
}

// All four counts get the same text, so one caller serves whichever ranking kind a case picks. The
// kilobytes are "0" to match the "0k" that B ends with.
CallerRecord Townless(const std::string& name, const std::string& count) {
  CallerValues values;
  values.name = name;
  values.city = "";
  values.calls = values.messages = values.uploads = values.downloads = count;
  values.uploadKilobytes = values.downloadKilobytes = "0";
  return FixedWidthCaller(values);
}

TEST(TopTenTest, ProgressLineAndTheCallersLineInEachLayout) {
  // The name's 10 characters need 15 fill characters to reach 25, and the town's 15 need 15 in
  // front to reach 30; the two runs meet and make the 30 written here, 55 positions in all.
  const std::string john = "JOHN SMITH" + std::string(30, kMiddleDot) + "SPRINGFIELD, IL";
  struct Case {
    RankingKind kind;
    const char* progress;
    std::string tail;  // positions 56 to 71
  } cases[] = {
      {RankingKind::Calls, "Sorting calls.....", "     5  07-04-26"},
      {RankingKind::Messages, "Sorting messages....", "    12  07-04-26"},
      {RankingKind::Uploads, "Sorting uploads.....", "      7     350k"},
      {RankingKind::Downloads, "Sorting downloads.....", "     19    1200k"},
  };
  for (const Case& c : cases) {
    // Ten equal seed lines leave the caller's line as the only new one: it takes slot 1, and the
    // seeds now in slots 2 to 10 still have to be untouched.
    std::vector<std::string> seeded(10, KindInfo(c.kind).seedLine);
    Update update = Fold(c.kind, seeded, FixedWidthCaller(), "07-04-2026");
    EXPECT_EQ(update.console, std::string(c.progress) + "\n");
    EXPECT_EQ(update.table[1], john + c.tail);
    for (int slot = 2; slot <= 10; ++slot) EXPECT_EQ(update.table[slot], seeded[0]);
  }
}

// Entering and moving both follow one rule: a line passes another only when its count is strictly
// greater. With 10 in tenth place a newcomer with 10 stays out, while one with 11 goes in below
// the 20, shifts the other 10 to tenth and pushes the last line into slot 11.
TEST(TopTenTest, ReplacesOrPlacesTheCallerAndOrdersByCount) {
  // The ninth and tenth lines tie at 10 on purpose: a newcomer with 11 has to pass both, not just
  // the last one.
  const std::vector<std::string> falling = {
      A("L1", "90"), A("L2", "80"), A("L3", "70"), A("L4", "60"), A("L5", "50"),
      A("L6", "40"), A("L7", "30"), A("L8", "20"), A("L9", "10"), A("L10", "10")};
  // The tenth count is 5 here, so the ten keys are all different and each place a caller moves to
  // can be told from its neighbours.
  const std::vector<std::string> byTen = {
      A("L1", "90"), A("L2", "80"), A("L3", "70"), A("L4", "60"), A("L5", "50"),
      A("L6", "40"), A("L7", "30"), A("L8", "20"), A("L9", "10"), A("L10", "5")};
  const std::string seed = KindInfo(RankingKind::Messages).seedLine;
  // The Layout B case is chosen to catch a count read one position too early: 12 and 15 would both
  // be read as 1, tie, and leave P ahead of Q. Read in the right place, 15 beats 12 and Q comes
  // first.
  struct Case {
    const char* what;
    RankingKind kind;
    std::vector<std::string> file;
    CallerRecord caller;
    std::vector<std::string> expected;   // slots 1 to 10
    // A caller already in the table is replaced where it stands, so slot 11 is never used and the
    // case holds no value.
    std::optional<std::string> scratch;  // slot 11 when a newcomer was tried
  } cases[] = {
      {"a newcomer equal to the tenth stays out", RankingKind::Calls, falling,
       Townless("NEW", "10"), falling, A("NEW", "10")},
      {"a newcomer one above the tenth enters below the last greater line",
       RankingKind::Calls,
       falling,
       Townless("NEW", "11"),
       {A("L1", "90"), A("L2", "80"), A("L3", "70"), A("L4", "60"), A("L5", "50"), A("L6", "40"),
        A("L7", "30"), A("L8", "20"), A("NEW", "11"), A("L9", "10")},
       A("L10", "10")},
      {"a found caller moves up past smaller keys",
       RankingKind::Calls,
       byTen,
       Townless("L5", "65"),
       {A("L1", "90"), A("L2", "80"), A("L3", "70"), A("L5", "65"), A("L4", "60"), A("L6", "40"),
        A("L7", "30"), A("L8", "20"), A("L9", "10"), A("L10", "5")},
       std::nullopt},
      {"a found caller equal to the line above stays below it",
       RankingKind::Calls,
       byTen,
       Townless("L5", "60"),
       {A("L1", "90"), A("L2", "80"), A("L3", "70"), A("L4", "60"), A("L5", "60"), A("L6", "40"),
        A("L7", "30"), A("L8", "20"), A("L9", "10"), A("L10", "5")},
       std::nullopt},
      {"a found caller moves down past two greater lines",
       RankingKind::Calls,
       byTen,
       Townless("L2", "55"),
       {A("L1", "90"), A("L3", "70"), A("L4", "60"), A("L2", "55"), A("L5", "50"), A("L6", "40"),
        A("L7", "30"), A("L8", "20"), A("L9", "10"), A("L10", "5")},
       std::nullopt},
      {"every line under the name is replaced",
       RankingKind::Calls,
       {A("L1", "90"), A("L2", "80"), A("TWICE", "70"), A("L4", "60"), A("L5", "50"), A("L6", "40"),
        A("TWICE", "30"), A("L8", "20"), A("L9", "10"), A("L10", "5")},
       Townless("TWICE", "75"),
       {A("L1", "90"), A("L2", "80"), A("TWICE", "75"), A("TWICE", "75"), A("L4", "60"),
        A("L5", "50"), A("L6", "40"), A("L8", "20"), A("L9", "10"), A("L10", "5")},
       std::nullopt},
      {"names match byte for byte, case included", RankingKind::Calls, byTen, Townless("l1", "1"),
       byTen, A("l1", "1")},
      {"an unordered file comes out ordered; equal keys keep their order; no number is 0",
       RankingKind::Calls,
       {A("E", "10"), A("X", "  ab  "), A("F", "30"), A("G", "90"), A("H", "30"), A("I", "70"),
        A("J", "12    "), A("K", "80"), A("M", "60"), A("N", "5")},
       Townless("NEW", "0"),
       {A("G", "90"), A("K", "80"), A("I", "70"), A("M", "60"), A("F", "30"), A("H", "30"),
        A("J", "12    "), A("E", "10"), A("N", "5"), A("X", "  ab  ")},
       A("NEW", "0")},
      {"the count of Layout B is read in positions 57 to 62",
       RankingKind::Uploads,
       {B("P", "12"), B("Q", "15"), B("R", "3"), B("S", "0"), B("T", "0"), B("U", "0"), B("V", "0"),
        B("W", "0"), B("Y", "0"), B("Z", "0")},
       Townless("NEW", "0"),
       {B("Q", "15"), B("P", "12"), B("R", "3"), B("S", "0"), B("T", "0"), B("U", "0"), B("V", "0"),
        B("W", "0"), B("Y", "0"), B("Z", "0")},
       B("NEW", "0")},
      {"a caller in tenth place whose count rises moves up",
       RankingKind::Calls,
       byTen,
       Townless("L10", "45"),
       {A("L1", "90"), A("L2", "80"), A("L3", "70"), A("L4", "60"), A("L5", "50"), A("L10", "45"),
        A("L6", "40"), A("L7", "30"), A("L8", "20"), A("L9", "10")},
       std::nullopt},
      {"a caller in tenth place whose count rises to the top moves to first",
       RankingKind::Calls,
       byTen,
       Townless("L10", "95"),
       {A("L10", "95"), A("L1", "90"), A("L2", "80"), A("L3", "70"), A("L4", "60"), A("L5", "50"),
        A("L6", "40"), A("L7", "30"), A("L8", "20"), A("L9", "10")},
       std::nullopt},
      {"a caller without messages leaves seed lines alone", RankingKind::Messages,
       std::vector<std::string>(10, seed), Townless("NEW", "0"), std::vector<std::string>(10, seed),
       A("NEW", "0")},
  };
  // SCOPED_TRACE adds the case's description to a failure inside the loop; EXPECT_EQ does not stop
  // the test, so one run reports all the slots that differ.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Update update = Fold(c.kind, c.file, c.caller);
    for (int slot = 1; slot <= 10; ++slot) {
      EXPECT_EQ(update.table[slot], c.expected[static_cast<std::size_t>(slot - 1)])
          << "slot " << slot;
    }
    // With no scratch value the slot has to be empty, which shows that a found caller was not
    // tried as a newcomer as well.
    EXPECT_EQ(update.table[11], c.scratch.value_or("")) << "slot 11";
  }
}

// The reader has to supply ten lines, and one too few ends in a Failure carrying the path given to
// the reader. ADD_FAILURE only records the missing exception, so the console check below runs
// either way.
TEST(TopTenTest, NineLinesFailAfterTheProgressLine) {
  MemoryInputFile input(
      DosLines(std::vector<std::string>(9, KindInfo(RankingKind::Calls).seedLine)));
  DosTextReader reader(input, "DATA\\kstcalls.txt");
  FakeConsole console;
  RankingTable table;
  try {
    UpdateTopTen(RankingKind::Calls, table, reader, FixedWidthCaller(), {"07-04-2026", "14:32:10"},
                 console);
    ADD_FAILURE() << "nine lines were enough";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.reason(), "Input past end of file");
    EXPECT_EQ(failure.path(), "DATA\\kstcalls.txt");
  }
  // The progress text is there although the read failed, so it has to be printed before the file
  // is used up.
  EXPECT_EQ(console.out, "Sorting calls.....\n");
}

}  // namespace
}  // namespace kst3x
