// WWIV 5, data/user.lst: packed records of 1024 bytes; record 0 is unused,
// user N is record N. Text in NUL-ended arrays, integers little-endian.
#include "input/user_base_forms.h"

namespace kst3x::user_base {

namespace {

constexpr std::size_t kRecord = 1024;

struct Array {
  std::size_t offset;
  std::size_t width;
  const char* name;
};

constexpr Array kHandle{0, 31, "handle"};
constexpr Array kRealName{31, 21, "real name"};
constexpr Array kCity{116, 31, "city"};
constexpr Array kState{147, 3, "state"};
constexpr Array kLastOn{174, 9, "last on"};
constexpr std::size_t kInact = 576;
constexpr std::size_t kPosts = 694;
constexpr std::size_t kUploads = 714;
constexpr std::size_t kDownloads = 716;
constexpr std::size_t kLogons = 720;
constexpr std::size_t kUploadKilobytes = 788;
constexpr std::size_t kDownloadKilobytes = 792;

constexpr unsigned char kDeleted = 0x01;
constexpr unsigned char kInactive = 0x02;

constexpr Array kArrays[] = {kHandle, kRealName, kCity, kState, kLastOn};

const Array* FirstUnended(std::string_view record) {
  for (const Array& array : kArrays) {
    if (!EndedBy(record, array.offset, array.width, '\0')) return &array;
  }
  return nullptr;
}

bool FitsRecord(std::string_view record) {
  return FirstUnended(record) == nullptr;
}

}  // namespace

// Record 0 unused, every array of the others NUL-ended, and a user in one of
// them: a file of zeros is no user base.
bool FitsWwiv(std::string_view bytes) {
  if (bytes.size() < 2 * kRecord || bytes[0] != '\0') return false;
  if (!AllRecordsFit(bytes.substr(kRecord), kRecord, 1, FitsRecord)) return false;
  for (std::string_view record : Records(bytes.substr(kRecord), kRecord, "")) {
    if (record[kHandle.offset] != '\0') return true;
  }
  return false;
}

UserBase ReadWwiv(std::string_view bytes, const std::string& path, bool alias) {
  UserBase base;
  base.form = UserBaseForm::Wwiv;
  // Record n is user n; record 0 is never read.
  if (bytes.size() % kRecord != 0) Damaged(path, "user record", bytes.size() / kRecord, "length");
  std::vector<std::string_view> records = Records(bytes, kRecord, path);
  for (std::size_t n = 1; n < records.size(); ++n) {
    std::string_view record = records[n];
    ++base.records;
    if (const Array* unended = FirstUnended(record)) Damaged(path, "user record", n, unended->name);
    auto text = [&](const Array& array) {
      return *EndedBy(record, array.offset, array.width, '\0');
    };
    std::string_view handle = text(kHandle);
    if (handle.empty()) {
      ++base.empty;
      continue;
    }
    if (static_cast<unsigned char>(record[kInact]) & (kDeleted | kInactive)) {
      ++base.removed;
      continue;
    }
    SeedUser user;
    // DOOR.SYS line 10 holds the real name, the handle when that is empty.
    std::string_view real = text(kRealName);
    user.name = std::string(alias || real.empty() ? handle : real);
    // Line 11 is "city, state"; either alone stands by itself.
    std::string_view city = text(kCity);
    std::string_view state = text(kState);
    user.town =
        std::string(city) + (city.empty() || state.empty() ? "" : ", ") + std::string(state);
    user.messages = Le16(record, kPosts);
    user.uploads = Le16(record, kUploads);
    user.downloads = Le16(record, kDownloads);
    user.calls = Le16(record, kLogons);
    user.uploadKilobytes = Le32(record, kUploadKilobytes);
    user.downloadKilobytes = Le32(record, kDownloadKilobytes);
    std::string_view lastOn = text(kLastOn);
    std::optional<std::string> date = ReadDate(lastOn);
    if (!date) Damaged(path, "user record", n, kLastOn.name);
    user.lastCall = *date;
    base.users.push_back(std::move(user));
  }
  return base;
}

}  // namespace kst3x::user_base
