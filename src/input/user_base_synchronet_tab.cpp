// Synchronet 3.20 and later, data/user/user.tab: records of 999 bytes of
// TAB-ended fields and a LF; user N is record N.
#include <vector>

#include "input/user_base_forms.h"

namespace kst3x::user_base {

namespace {

// The 999 bytes of fields and the LF after them.
constexpr std::size_t kRecord = 1000;
// A record needs this many TABs; whatever follows the last of them is ignored.
constexpr std::size_t kFields = 68;

// Field numbers, counted from 1 as the host's own list counts them.
constexpr std::size_t kAlias = 1;
constexpr std::size_t kRealName = 2;
constexpr std::size_t kLocation = 9;
constexpr std::size_t kMisc = 16;
constexpr std::size_t kLastOn = 30;
constexpr std::size_t kLogons = 32;
constexpr std::size_t kPosts = 37;
constexpr std::size_t kUploadBytes = 42;
constexpr std::size_t kUploads = 43;
constexpr std::size_t kDownloadBytes = 44;
constexpr std::size_t kDownloads = 45;

constexpr std::uint64_t kDeleted = 0x01;
constexpr std::uint64_t kInactive = 0x40;

// Cuts the content at each TAB and stops after kFields of them. Two TABs in a row give an empty
// field, which keeps the later numbers in place; text with no TAB after it is no field. The views
// point into `content`, so its bytes must outlive them.
std::vector<std::string_view> Fields(std::string_view content) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (fields.size() < kFields) {
    std::size_t tab = content.find('\t', start);
    if (tab == std::string_view::npos) break;
    fields.push_back(content.substr(start, tab - start));
    start = tab + 1;
  }
  return fields;
}

// The LF must be the last byte and the only line end, so lines of another length do not pass as
// records.
bool FitsRecord(std::string_view record) {
  std::string_view content = record.substr(0, kRecord - 1);
  return record.back() == '\n' && content.find_first_of("\n\r") == std::string_view::npos &&
         Fields(content).size() >= kFields;
}

}  // namespace

bool FitsSynchronetTab(std::string_view bytes) {
  return AllRecordsFit(bytes, kRecord, 1, FitsRecord);
}

// Checks the shape of each record again, to name the damaged one by its number. Only then does it
// look up fields, skip unused and removed users, and convert the rest.
UserBase ReadSynchronetTab(std::string_view bytes, const std::string& path, bool real) {
  UserBase base;
  base.form = UserBaseForm::SynchronetTab;
  std::vector<std::string_view> records = Records(bytes, kRecord, path);
  for (std::size_t n = 1; n <= records.size(); ++n) {
    std::string_view record = records[n - 1];
    if (record.back() != '\n') Damaged(path, "user record", n, "length");
    std::vector<std::string_view> fields = Fields(record.substr(0, kRecord - 1));
    // Must come before the first field(): that lookup has no bounds check, and 45 is the highest
    // number asked for.
    if (fields.size() < kFields) Damaged(path, "user record", n, "field count");
    ++base.records;
    auto field = [&](std::size_t number) { return fields[number - 1]; };
    // An empty field counts as 0; one that is not all digits, such as "12a", is Damaged.
    auto count = [&](std::size_t number, const char* name) -> std::uint64_t {
      if (field(number).empty()) return 0;
      std::optional<std::uint64_t> value = Decimal(field(number));
      if (!value) Damaged(path, "user record", n, name);
      return *value;
    };
    // Tested before the flags are parsed, so an unused record with unreadable flags is skipped,
    // not reported.
    if (field(kAlias).empty()) {
      ++base.empty;
      continue;
    }
    // Hexadecimal, with an empty field meaning no flags: "41" is 0x41 and has both bits tested
    // below.
    std::optional<std::uint64_t> misc =
        field(kMisc).empty() ? std::optional<std::uint64_t>(0) : Hex(field(kMisc));
    if (!misc) Damaged(path, "user record", n, "misc flags");
    if (*misc & (kDeleted | kInactive)) {
      ++base.removed;
      continue;
    }
    SeedUser user;
    user.name = std::string(field(real ? kRealName : kAlias));
    user.town = std::string(field(kLocation));
    user.calls = count(kLogons, "logons");
    user.messages = count(kPosts, "posts");
    // The division drops the remainder, so 1023 bytes count as 0 kilobytes.
    user.uploadKilobytes = count(kUploadBytes, "upload bytes") / 1024;
    user.uploads = count(kUploads, "uploads");
    user.downloadKilobytes = count(kDownloadBytes, "download bytes") / 1024;
    user.downloads = count(kDownloads, "downloads");
    // "YYYYMMDDThhmmssZ", in UTC; empty for never.
    std::string_view on = field(kLastOn);
    if (!on.empty()) {
      std::optional<std::string> date;
      // Without this test substr() would throw std::out_of_range on a field of under 6 characters;
      // now a short one leaves `date` empty and is Damaged below. Only the first eight characters
      // are read: "20240229T101500Z" gives 2024, 2 and 29, so "02-29-2024".
      if (on.size() >= 8) {
        std::optional<std::uint64_t> y = Decimal(on.substr(0, 4));
        std::optional<std::uint64_t> m = Decimal(on.substr(4, 2));
        std::optional<std::uint64_t> d = Decimal(on.substr(6, 2));
        if (y && m && d) {
          date = DateText(static_cast<long>(*y), static_cast<long>(*m), static_cast<long>(*d));
        }
      }
      if (!date) Damaged(path, "user record", n, "last on");
      user.lastCall = *date;
    }
    base.users.push_back(std::move(user));
  }
  return base;
}

}  // namespace kst3x::user_base
