/*
 * Runs the last-ten update on files of different lengths and checks the table it fills. Lines are
 * served from memory, so the table, the failure and the console text can be compared for one input
 * at a time.
 */
#include "stats/last_ten.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/failure.h"
#include "support/board.h"
#include "support/caller.h"
#include "support/fake_platform.h"
#include "text/fields.h"

namespace kst3x {
namespace {

TEST(LastTenTest, TheCallerGoesFirstAndTheFileMovesDownByOne) {
  const std::string seed = KindInfo(RankingKind::LastTen).seedLine;
  std::vector<std::string> nine;
  for (int n = 1; n <= 9; ++n) nine.push_back(FitLeft("LINE " + std::to_string(n), 71));
  std::vector<std::string> damagedTenth = nine;
  damagedTenth.push_back(std::string(300, '#'));
  struct Case {
    const char* what;
    std::vector<std::string> file;
    std::vector<std::string> moved;  // slots 2 to 10; empty when the update fails
  } cases[] = {
      {"seeded", std::vector<std::string>(10, seed), std::vector<std::string>(9, seed)},
      {"nine lines are enough", nine, nine},
      {"the tenth line is never read", damagedTenth, nine},
      {"eight lines are not", std::vector<std::string>(8, seed), {}},
  };
  // Built to the full 71 bytes: 10 of name, 30 dots, 15 of place and 16 of time and speed.
  const std::string caller =
      "JOHN SMITH" + std::string(30, kMiddleDot) + "SPRINGFIELD, IL" + " 14:32     38400";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryInputFile input(DosLines(c.file));
    DosTextReader reader(input, "DATA\\kstlst10.txt");
    FakeConsole console;
    RankingTable table;
    if (c.moved.empty()) {
      EXPECT_THROW(UpdateLastTen(table, reader, FixedWidthCaller(), console), Failure);
    } else {
      UpdateLastTen(table, reader, FixedWidthCaller(), console);
      EXPECT_EQ(table[1], caller);
      for (int slot = 2; slot <= 10; ++slot) {
        // Slot 2 must hold the file's first line and slot 10 its ninth.
        EXPECT_EQ(table[slot], c.moved[static_cast<std::size_t>(slot - 2)]) << "slot " << slot;
      }
      EXPECT_EQ(table[11], "");
    }
    // Checked for the failing case too, so the message has to be printed before the missing ninth
    // line stops the update.
    EXPECT_EQ(console.out, "Adding Caller to Last Ten.....\n");
  }
}

}  // namespace
}  // namespace kst3x
