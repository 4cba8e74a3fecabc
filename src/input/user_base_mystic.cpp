// Mystic 1.10, data/users.dat: packed records of 1536 bytes, Pascal strings
// and little-endian integers; user N is record N - 1.
#include "input/user_base_forms.h"

namespace kst3x::user_base {

namespace {

constexpr std::size_t kRecord = 1536;

struct Text {
  std::size_t offset;
  std::size_t capacity;  // String[N]
  const char* name;
};

constexpr std::size_t kFlags = 4;
constexpr Text kHandle{8, 30, "handle"};
constexpr Text kRealName{39, 30, "real name"};
constexpr Text kCity{117, 25, "city"};
constexpr std::size_t kLastOn = 1048;
constexpr std::size_t kCalls = 1052;
constexpr std::size_t kDownloads = 1058;  // a Word
constexpr std::size_t kDownloadKilobytes = 1062;
constexpr std::size_t kUploads = 1070;
constexpr std::size_t kUploadKilobytes = 1074;
constexpr std::size_t kPosts = 1078;

constexpr std::uint32_t kLockedOut = 0x01;
constexpr std::uint32_t kDeleted = 0x04;

bool LengthFits(std::string_view record, const Text& text) {
  return static_cast<unsigned char>(record[text.offset]) <= text.capacity;
}

std::string_view Value(std::string_view record, const Text& text) {
  return record.substr(text.offset + 1, static_cast<unsigned char>(record[text.offset]));
}

bool FitsRecord(std::string_view record) {
  return LengthFits(record, kHandle) && LengthFits(record, kRealName) && LengthFits(record, kCity);
}

bool HoldsUser(std::string_view record) {
  return !Value(record, kHandle).empty() || !Value(record, kRealName).empty();
}

}  // namespace

// Every record's three length bytes within their strings, and a user in one
// of them: a file of zeros is no user base.
bool FitsMystic(std::string_view bytes) {
  if (!AllRecordsFit(bytes, kRecord, 1, FitsRecord)) return false;
  for (std::string_view record : Records(bytes, kRecord, "")) {
    if (HoldsUser(record)) return true;
  }
  return false;
}

UserBase ReadMystic(std::string_view bytes, const std::string& path, bool alias) {
  UserBase base;
  base.form = UserBaseForm::Mystic;
  std::vector<std::string_view> records = Records(bytes, kRecord, path);
  for (std::size_t n = 1; n <= records.size(); ++n) {
    std::string_view record = records[n - 1];
    ++base.records;
    for (const Text& text : {kHandle, kRealName, kCity}) {
      if (!LengthFits(record, text)) Damaged(path, "user record", n, text.name);
    }
    // A LongInt below zero is no total.
    auto longInt = [&](std::size_t offset, const char* name) -> std::uint64_t {
      std::uint32_t value = Le32(record, offset);
      if (value & 0x80000000u) Damaged(path, "user record", n, name);
      return value;
    };
    std::string_view name = Value(record, alias ? kHandle : kRealName);
    if (!HoldsUser(record)) {
      ++base.empty;
      continue;
    }
    if (Le32(record, kFlags) & (kDeleted | kLockedOut)) {
      ++base.removed;
      continue;
    }
    SeedUser user;
    user.name = std::string(name);
    user.town = std::string(Value(record, kCity));
    user.calls = longInt(kCalls, "calls");
    user.downloads = Le16(record, kDownloads);
    user.downloadKilobytes = longInt(kDownloadKilobytes, "download KB");
    user.uploads = longInt(kUploads, "uploads");
    user.uploadKilobytes = longInt(kUploadKilobytes, "upload KB");
    user.messages = longInt(kPosts, "posts");
    // A DOS date and time: the time word first, then the date word,
    // its bits year since 1980 (7), month (4), day (5).
    std::uint32_t date = Le32(record, kLastOn) >> 16;
    if (date != 0) {
      std::optional<std::string> text =
          DateText(1980 + static_cast<long>(date >> 9), static_cast<long>((date >> 5) & 0x0F),
                   static_cast<long>(date & 0x1F));
      if (!text) Damaged(path, "user record", n, "last on");
      user.lastCall = *text;
    }
    base.users.push_back(std::move(user));
  }
  return base;
}

}  // namespace kst3x::user_base
