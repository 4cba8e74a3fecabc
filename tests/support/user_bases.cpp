/*
 * Turns a BaseUser into the raw bytes of one record in each host's form. Each builder starts from
 * a record of the form's fixed size, or pads to it, and places the fields by column or by byte
 * offset through the small Put helpers. Where a form stores bytes rather than kilobytes, some odd
 * bytes are added to certain totals, so that a reader's rounding shows.
 */
#include "support/user_bases.h"

namespace kst3x {

namespace {

std::string Two(int n) {
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

// Overwrites in place and adds no terminator: the fill already in the record ends a short value.
// The value must fit between the offset and the record's end, or the string grows and the record
// loses its fixed size.
void Put(std::string& record, std::size_t offset, const std::string& value) {
  record.replace(offset, value.size(), value);
}

// A Pascal string: its length byte, then its bytes.
void PutPascal(std::string& record, std::size_t offset, const std::string& value) {
  record[offset] = static_cast<char>(value.size());
  Put(record, offset + 1, value);
}

// Noon UTC of the last call, counted as days from 1970 by the civil-from-days
// rule in reverse (no timegm on every system).
std::int64_t UnixTime(const BaseUser& u) {
  std::int64_t y = u.month <= 2 ? u.year - 1 : u.year;
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  std::int64_t yearOfEra = y - era * 400;
  // The year is counted from March, so the leap day falls at its end. May is month 2 there: (153 *
  // 2 + 2) / 5 = 61 days for March and April, and the 17th gives day 76 + 1 = 77, counted from 0.
  std::int64_t dayOfYear = (153 * (u.month > 2 ? u.month - 3 : u.month + 9) + 2) / 5 + u.day - 1;
  std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 146097 is the days in 400 years, 719468 those from 1 March of year 0 to 1970. For 17 May 2024:
  // 5 * 146097 + 8843 - 719468 = 19860 days, so 1715947200 seconds at noon.
  return (era * 146097 + dayOfEra - 719468) * 86400 + 12 * 3600;
}

// Fills from the right, four bits a digit, keeping leading zeros: 1 in 8 digits is "00000001".
std::string HexText(std::uint64_t value, int digits) {
  static const char* kDigits = "0123456789abcdef";
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    out[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return out;
}

}  // namespace

BaseUser SecondUser() {
  BaseUser u;
  u.alias = "NIGHT OWL";
  u.real = "Mary Jones";
  u.town = "Shelbyville";
  u.state = "";
  u.calls = 95;
  u.messages = 0;
  u.uploads = 1;
  u.uploadKilobytes = 20;
  u.downloads = 2;
  u.downloadKilobytes = 64;
  u.year = 2023;
  u.month = 12;
  u.day = 31;
  return u;
}

BaseUser DeletedUser() {
  BaseUser u;
  u.alias = "GONE AWAY";
  u.real = "Old User";
  u.calls = 500;
  u.deleted = true;
  return u;
}

// The lowest byte goes first: 1200 (0x04B0) in 4 bytes is B0 04 00 00. Bits beyond the width are
// dropped, and the record must already be long enough.
void PutLe(std::string& record, std::size_t offset, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i)
    record[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string SynchronetTabRecord(const BaseUser& u) {
  std::string fields[69];
  fields[1] = u.alias;
  fields[2] = u.real;
  fields[9] = u.town;
  fields[16] = u.deleted ? "1" : "0";
  fields[30] = std::to_string(u.year) + Two(u.month) + Two(u.day) + "T120000Z";
  fields[32] = std::to_string(u.calls);
  fields[37] = std::to_string(u.messages);
  // The 1023 extra bytes are one short of another kilobyte: 350 becomes 359423, which is 350 when
  // divided down but 351 when rounded up. Widening to 64 bits first keeps the product from
  // overflowing.
  fields[42] = std::to_string(std::uint64_t{u.uploadKilobytes} * 1024 + 1023);
  fields[43] = std::to_string(u.uploads);
  fields[44] = std::to_string(std::uint64_t{u.downloadKilobytes} * 1024);
  fields[45] = std::to_string(u.downloads);
  fields[47] = u.password;
  std::string record;
  for (int i = 1; i <= 68; ++i) record += fields[i] + "\t";
  // Tabs pad the row to 999 bytes, and the newline makes 1000. A longer row would be cut here.
  record.resize(999, '\t');
  return record + "\n";
}

std::string SynchronetDatRecord(const BaseUser& u) {
  std::string record(834, '\x03');
  for (std::size_t at : {58, 120, 182, 244, 316, 386, 832}) Put(record, at, "\r\n");
  Put(record, 0, u.alias);
  Put(record, 25, u.real);
  Put(record, 276, u.town);
  Put(record, 318, u.password);
  Put(record, 354, HexText(static_cast<std::uint64_t>(UnixTime(u)), 8));
  Put(record, 388, std::to_string(u.calls));
  Put(record, 418, std::to_string(u.messages));
  Put(record, 445, std::to_string(std::uint64_t{u.uploadKilobytes} * 1024));
  Put(record, 455, std::to_string(u.uploads));
  Put(record, 460, std::to_string(std::uint64_t{u.downloadKilobytes} * 1024 + 5));
  Put(record, 470, std::to_string(u.downloads));
  Put(record, 538, HexText(u.deleted ? 1 : 0, 8));
  return record;
}

std::string MysticRecord(const BaseUser& u) {
  std::string record(1536, '\0');
  PutLe(record, 4, u.deleted ? 0x04 : 0, 4);
  PutPascal(record, 8, u.alias);
  PutPascal(record, 39, u.real);
  PutPascal(record, 70, u.password);
  PutPascal(record, 117, u.town);
  // Packed DOS date: years since 1980 from bit 9, the month from bit 5, the day below. 17 May 2024
  // is 44 << 9 | 5 << 5 | 17 = 0x58B1. The time in the low half, 0x6000, is 12 << 11, noon.
  std::uint32_t date = static_cast<std::uint32_t>((u.year - 1980) << 9 | u.month << 5 | u.day);
  PutLe(record, 1048, std::uint64_t{date} << 16 | 0x6000, 4);
  PutLe(record, 1052, u.calls, 4);
  PutLe(record, 1058, u.downloads, 2);
  PutLe(record, 1062, u.downloadKilobytes, 4);
  PutLe(record, 1070, u.uploads, 4);
  PutLe(record, 1074, u.uploadKilobytes, 4);
  PutLe(record, 1078, u.messages, 4);
  return record;
}

std::string WwivRecord(const BaseUser& u) {
  std::string record(1024, '\0');
  Put(record, 0, u.alias);
  Put(record, 31, u.real);
  Put(record, 60, u.password);
  Put(record, 116, u.town);
  Put(record, 147, u.state);
  Put(record, 174, Two(u.month) + "/" + Two(u.day) + "/" + Two(u.year % 100));
  record[576] = u.deleted ? 0x01 : 0;
  PutLe(record, 694, u.messages, 2);
  PutLe(record, 714, u.uploads, 2);
  PutLe(record, 716, u.downloads, 2);
  PutLe(record, 720, u.calls, 2);
  PutLe(record, 788, u.uploadKilobytes, 4);
  PutLe(record, 792, u.downloadKilobytes, 4);
  return record;
}

// The size is two records of 1536 bytes and also three of 1024, so it cannot tell the forms apart.
// "CD" at 1024 still lies inside the first Mystic record, and "AB" inside the first WWIV one.
std::string MysticAndWwiv() {
  std::string both(3072, '\0');
  PutPascal(both, 8, "AB");
  Put(both, 1024, "CD");
  return both;
}

std::string WwivUnused() {
  return std::string(1024, '\0');
}

}  // namespace kst3x
