/*
 * Both functions start from a table of default lines by number, lay `changes` over it and write
 * the numbers in order, with "0" where the table has no entry.
 */
#include "support/host_drop_files.h"

#include "support/board.h"

namespace kst3x {

std::string MaximusDropFile(const std::string& digest, const std::map<int, std::string>& changes) {
  std::map<int, std::string> lines = RemoteCaller();
  lines[1] = "COM1";
  lines[2] = "57600";
  lines[5] = "N";
  for (const auto& [n, text] : changes) lines[n] = text;
  std::string out;
  for (int n = 1; n <= 31; ++n) out += (n == 14 ? digest : lines.count(n) ? lines[n] : "0") + "\n";
  return out;
}

std::string IcyBoardDropFile(const std::map<int, std::string>& changes) {
  std::map<int, std::string> lines = {
      {1, "COM1:"},  {2, "57600"}, {9, "JOHN SMITH"}, {10, "SPRINGFIELD, IL"},
      {15, "42"},    {27, "7"},    {28, "19"},        {44, "20:30"},
      {45, "32768"}, {47, "350"},  {48, "1200"},      {51, "12"}};
  for (const auto& [n, text] : changes) lines[n] = text;
  std::string out;
  for (int n = 1; n <= 51; ++n) out += (lines.count(n) ? lines[n] : "0") + "\r\n";
  return out;
}

}  // namespace kst3x
