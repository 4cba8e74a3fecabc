// User bases built byte by byte from the hosts' record layouts, for the
// readers' and the seed run's tests.
#pragma once

#include <cstdint>
#include <string>

namespace kst3x {

/// One user as a test writes it into any form.
struct BaseUser {
  std::string alias = "DARK RIDER";
  std::string real = "John Smith";
  std::string town = "Springfield";
  std::string state = "IL";  // WWIV only
  std::uint32_t calls = 40;
  std::uint32_t messages = 12;
  std::uint32_t uploads = 7;
  std::uint32_t uploadKilobytes = 350;
  std::uint32_t downloads = 19;
  std::uint32_t downloadKilobytes = 1200;
  int year = 2024, month = 5, day = 17;  // the last call
  bool deleted = false;
  std::string password = "SECRET-PW";  // where the form keeps one
};

/// A second user, with more calls than the first (BaseUser{}) and no state.
BaseUser SecondUser();
/// A deleted user with more calls than either.
BaseUser DeletedUser();

/// Synchronet user.tab: one 1000-byte record.
std::string SynchronetTabRecord(const BaseUser& user);
/// Synchronet user.dat: one 834-byte record.
std::string SynchronetDatRecord(const BaseUser& user);
/// Mystic users.dat: one 1536-byte record.
std::string MysticRecord(const BaseUser& user);
/// WWIV user.lst: one 1024-byte record; the file starts with an unused one (WwivUnused()).
std::string WwivRecord(const BaseUser& user);
std::string WwivUnused();

/// 3072 bytes both forms fit: a Mystic user at the start, a WWIV user at byte 1024.
std::string MysticAndWwiv();

/// Writes `value` little-endian into `record` at `offset`, `bytes` wide.
void PutLe(std::string& record, std::size_t offset, std::uint64_t value, std::size_t bytes);

}  // namespace kst3x
