// Synchronet 3.19 and before, data/user/user.dat: records of 834 bytes of
// fixed columns, each filled with ETX, CR LF between groups of them.
#include "input/user_base_forms.h"

namespace kst3x::user_base {

namespace {

constexpr std::size_t kRecord = 834;
// Ends a value shorter than its column, so Value() cuts there.
constexpr char kFill = '\x03';
// The pair of CR LF that ends the group before the logons column.
constexpr std::size_t kBreakBeforeLogons = 386;

// The offset counts from the start of the record, CR LF pairs included; the name goes into the
// damage report.
struct Column {
  std::size_t offset;
  std::size_t width;
  const char* name;
};

constexpr Column kAlias{0, 25, "alias"};
constexpr Column kRealName{25, 25, "real name"};
constexpr Column kLocation{276, 30, "location"};
constexpr Column kLastOn{354, 8, "last on"};
constexpr Column kLogons{388, 5, "logons"};
constexpr Column kPosts{418, 5, "posts"};
constexpr Column kUploadBytes{445, 10, "upload bytes"};
constexpr Column kUploads{455, 5, "uploads"};
constexpr Column kDownloadBytes{460, 10, "download bytes"};
constexpr Column kDownloads{470, 5, "downloads"};
constexpr Column kMisc{538, 8, "misc flags"};

constexpr std::uint64_t kDeleted = 0x01;
constexpr std::uint64_t kInactive = 0x40;

// A column's value: its bytes up to the first ETX, all of them when full.
std::string_view Value(std::string_view record, const Column& column) {
  std::string_view bytes = record.substr(column.offset, column.width);
  // A full column holds no ETX: find() then gives npos and substr() keeps the whole width. In a
  // column of 5, "42" and three ETX give "42".
  return bytes.substr(0, bytes.find(kFill));
}

bool FitsRecord(std::string_view record) {
  return record.substr(kBreakBeforeLogons, 2) == "\r\n" &&
         record.find(kFill) != std::string_view::npos;
}

}  // namespace

bool FitsSynchronetDat(std::string_view bytes) {
  return AllRecordsFit(bytes, kRecord, 1, FitsRecord);
}

// Each record read adds one to `records` and then to exactly one of `empty`, `removed` or `users`.
// The alias is tested before any number is parsed, so an unused record cannot be reported as
// damaged.
UserBase ReadSynchronetDat(std::string_view bytes, const std::string& path, bool real) {
  UserBase base;
  base.form = UserBaseForm::SynchronetDat;
  std::vector<std::string_view> records = Records(bytes, kRecord, path);
  for (std::size_t n = 1; n <= records.size(); ++n) {
    std::string_view record = records[n - 1];
    ++base.records;
    // An empty column counts as 0; anything else that does not parse ends the whole read through
    // Damaged(), which never returns.
    auto number = [&](const Column& column, bool hex) -> std::uint64_t {
      std::string_view value = Value(record, column);
      if (value.empty()) return 0;
      std::optional<std::uint64_t> v = hex ? Hex(value) : Decimal(value);
      if (!v) Damaged(path, "user record", n, column.name);
      return *v;
    };
    if (Value(record, kAlias).empty()) {
      ++base.empty;
      continue;
    }
    // The flags are hexadecimal: "40" is 0x40 and drops the user, while read as decimal it would
    // be 0x28, with neither bit set.
    if (number(kMisc, true) & (kDeleted | kInactive)) {
      ++base.removed;
      continue;
    }
    SeedUser user;
    user.name = std::string(Value(record, real ? kRealName : kAlias));
    user.town = std::string(Value(record, kLocation));
    user.calls = number(kLogons, false);
    user.messages = number(kPosts, false);
    // Whole kilobytes, rounded down: 2047 bytes give 1.
    user.uploadKilobytes = number(kUploadBytes, false) / 1024;
    user.uploads = number(kUploads, false);
    user.downloadKilobytes = number(kDownloadBytes, false) / 1024;
    user.downloads = number(kDownloads, false);
    // Eight hexadecimal digits at most, so the value fits a signed 64-bit integer. Zero leaves
    // `lastCall` unset.
    std::uint64_t lastOn = number(kLastOn, true);
    if (lastOn != 0) user.lastCall = DateOfUnixTime(static_cast<std::int64_t>(lastOn));
    base.users.push_back(std::move(user));
  }
  return base;
}

}  // namespace kst3x::user_base
