/*
 * Loads a user base whole into memory, settles which form it has and hands the bytes to that
 * form's reader. When the caller names no form, each form's signature test runs and exactly one
 * must fit. The `user_base` functions cut records and decode numbers and dates strictly: bad text
 * yields no value, and the caller decides whether that is damage.
 */
#include "input/user_base.h"

#include <array>

#include "base/failure.h"
#include "input/user_base_forms.h"
#include "text/fields.h"

namespace kst3x {

namespace {

struct FormEntry {
  UserBaseForm form;
  const char* name;
  bool (*fits)(std::string_view);
};

// Entries must stand in the order of the UserBaseForm enumerators, because UserBaseFormName uses
// the enum value as an index here.
constexpr std::array<FormEntry, 5> kForms = {{
    {UserBaseForm::Csv, "csv", user_base::FitsCsv},
    {UserBaseForm::SynchronetTab, "synchronet-tab", user_base::FitsSynchronetTab},
    {UserBaseForm::SynchronetDat, "synchronet-dat", user_base::FitsSynchronetDat},
    {UserBaseForm::Mystic, "mystic", user_base::FitsMystic},
    {UserBaseForm::Wwiv, "wwiv", user_base::FitsWwiv},
}};

std::string FormList(const std::vector<UserBaseForm>& forms) {
  std::string out;
  for (UserBaseForm form : forms) {
    if (!out.empty()) out += " and ";
    out += UserBaseFormName(form);
  }
  return out;
}

std::string AmbiguousReason(const std::vector<UserBaseForm>& forms) {
  return "User base fits " + FormList(forms) + " alike; name its form with --seed-form";
}

std::string ReadAll(FileReader& files, const std::string& path) {
  OpenResult opened = files.OpenForReading(path);
  if (opened.status != OpenStatus::Ok) throw Failure(opened.reason, path);
  std::string bytes;
  std::array<char, 65536> block;
  while (std::size_t n = opened.file->Read(block.data(), block.size())) {
    bytes.append(block.data(), n);
    // Checked after every block, so an oversized file is given up at most one block past the limit
    // instead of being read to its end.
    if (bytes.size() > kUserBaseMaxBytes) throw Failure("User base too large", path);
  }
  return bytes;
}

}  // namespace

namespace user_base {

[[noreturn]] void Damaged(const std::string& path, std::string_view unit, std::size_t number,
                          std::string_view field) {
  throw Failure("Damaged " + std::string(unit) + " " + std::to_string(number) + ", field " +
                    std::string(field),
                path);
}

// The records are views into `bytes`, which must outlive them. `size` must not be zero, or the
// loop would never advance.
std::vector<std::string_view> Records(std::string_view bytes, std::size_t size,
                                      const std::string& path) {
  std::vector<std::string_view> records;
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    records.push_back(bytes.substr(at, size));
    // The short record is already in the list, so the size is its number counted from one: 250
    // bytes cut at 100 report record 3.
    if (records.back().size() < size) Damaged(path, "user record", records.size(), "length");
  }
  return records;
}

// True when the bytes are a whole number of records, at least `least` of them, and each passes
// `fits`. `size` must not be zero, since it divides.
bool AllRecordsFit(std::string_view bytes, std::size_t size, std::size_t least,
                   bool (*fits)(std::string_view record)) {
  if (bytes.size() < least * size || bytes.size() % size != 0) return false;
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    if (!fits(bytes.substr(at, size))) return false;
  }
  return true;
}

std::optional<std::uint64_t> Decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so the value can't wrap: 18446744073709551615 is accepted, while
    // the same number ending in 6 gives none.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<std::uint64_t> Hex(std::string_view text) {
  // Sixteen digits fill 64 bits exactly, so the loop below needs no overflow test.
  if (text.empty() || text.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

// Low byte first: bytes 34 12 (hex) give 0x1234. The cast through unsigned char keeps bytes from
// 0x80 up from being sign-extended. The caller must make sure both bytes exist, as indexing isn't
// checked.
std::uint32_t Le16(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + 1])) << 8;
}

std::uint32_t Le32(std::string_view bytes, std::size_t offset) {
  return Le16(bytes, offset) | Le16(bytes, offset + 2) << 16;
}

// The text before the first `end` within the field's `width` bytes, or none when the field has no
// `end`. The result is a view into `bytes`.
std::optional<std::string_view> EndedBy(std::string_view bytes, std::size_t offset,
                                        std::size_t width, char end) {
  std::string_view array = bytes.substr(offset, width);
  std::size_t at = array.find(end);
  if (at == std::string_view::npos) return std::nullopt;
  return array.substr(0, at);
}

std::optional<std::string> DateText(long year, long month, long day) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes kDays. There is no leap-year test, so day 29 of February
  // passes in any year.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > kDays[static_cast<std::size_t>(month - 1)]) {
    return std::nullopt;
  }
  auto two = [](long n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
  };
  return two(month) + "-" + two(day) + "-" + two(year / 100) + two(year % 100);
}

// Gives the UTC date as "mm-dd-yyyy", or an empty string for a year outside 1 to 9999. Days are
// counted from March 1 of year 0, so a leap day falls at the end of its counted year. For 0
// seconds the count is 719468: era 4, year 369 of the era, day 306 of that year, which comes out
// as 01-01-1970.
std::string DateOfUnixTime(std::int64_t seconds) {
  // Days to a civil date, proleptic Gregorian, in the days-from-civil way.
  std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400 + 719468;
  // An era is 400 years, or 146097 days. The subtraction for negative counts makes the division
  // round down instead of toward zero.
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  std::int64_t dayOfEra = days - era * 146097;
  std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  std::int64_t mp = (5 * dayOfYear + 2) / 153;
  long day = static_cast<long>(dayOfYear - (153 * mp + 2) / 5 + 1);
  // mp counts months from March as 0, so 10 and 11 are January and February, which belong to the
  // next calendar year.
  long month = static_cast<long>(mp < 10 ? mp + 3 : mp - 9);
  long year = static_cast<long>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return DateText(year, month, day).value_or("");
}

std::optional<std::string> ReadDate(std::string_view text) {
  // An empty date means there was no last call and is not an error, so it differs from none.
  if (text.empty()) return std::string();
  auto number = [&](std::size_t at, std::size_t n) -> long {
    std::optional<std::uint64_t> v = Decimal(text.substr(at, n));
    // A part that isn't all digits becomes -1, which DateText refuses as below 1.
    return v ? static_cast<long>(*v) : -1;
  };
  // Whatever follows the "T" or blank is ignored, so a time of day isn't checked.
  if (text.size() >= 10 && text[4] == '-' && text[7] == '-' &&
      (text.size() == 10 || text[10] == 'T' || text[10] == ' ')) {
    return DateText(number(0, 4), number(5, 2), number(8, 2));
  }
  if (text.size() == 8 && text[2] == '/' && text[5] == '/') {
    long yy = number(6, 2);
    // Needed before the century is added: 2000 + -1 would pass as 1999.
    if (yy < 0) return std::nullopt;
    // Two digits of the year are all a ranking line shows.
    return DateText((yy < 70 ? 2000 : 1900) + yy, number(0, 2), number(3, 2));
  }
  return std::nullopt;
}

}  // namespace user_base

std::string_view UserBaseFormName(UserBaseForm form) {
  return kForms[static_cast<std::size_t>(form)].name;
}

std::optional<UserBaseForm> UserBaseFormNamed(std::string_view name) {
  for (const FormEntry& entry : kForms) {
    if (UpperAscii(name) == UpperAscii(entry.name)) return entry.form;
  }
  return std::nullopt;
}

std::string UserBaseFormNames() {
  std::string out;
  for (const FormEntry& entry : kForms) {
    if (!out.empty()) out += ", ";
    out += entry.name;
  }
  return out;
}

std::vector<UserBaseForm> FormsFitting(std::string_view bytes) {
  std::vector<UserBaseForm> forms;
  for (const FormEntry& entry : kForms) {
    if (entry.fits(bytes)) forms.push_back(entry.form);
  }
  return forms;
}

UserBase ReadUserBaseBytes(std::string_view bytes, const std::string& path,
                           std::optional<UserBaseForm> form, SeedName name, DropFileText text) {
  // A form given by the caller skips the signature tests, so its reader must cope with bytes that
  // don't fit.
  if (!form) {
    std::vector<UserBaseForm> forms = FormsFitting(bytes);
    if (forms.empty()) throw Failure("Not a user base kst3x reads", path);
    if (forms.size() > 1) throw Failure(AmbiguousReason(forms), path);
    form = forms.front();
  }
  switch (*form) {
    case UserBaseForm::Csv:
      if (name != SeedName::HostsLine10) {
        throw Failure("--seed-name takes a user base with two names, not an export", path);
      }
      return user_base::ReadCsv(bytes, path, text);
    case UserBaseForm::SynchronetTab:
      // The flag asks for the name that must be requested explicitly: the real name for the
      // Synchronet forms, the alias for Mystic and WWIV. HostsLine10 therefore passes false to
      // each.
      return user_base::ReadSynchronetTab(bytes, path, name == SeedName::Real);
    case UserBaseForm::SynchronetDat:
      return user_base::ReadSynchronetDat(bytes, path, name == SeedName::Real);
    case UserBaseForm::Mystic:
      return user_base::ReadMystic(bytes, path, name == SeedName::Alias);
    case UserBaseForm::Wwiv:
      return user_base::ReadWwiv(bytes, path, name == SeedName::Alias);
  }
  throw Failure("Not a user base kst3x reads", path);
}

UserBase ReadUserBase(FileReader& files, const std::string& path, std::optional<UserBaseForm> form,
                      SeedName name, DropFileText text) {
  // The temporary holding the file's bytes lives until the call returns. SeedUser owns its
  // strings, so the result doesn't depend on them.
  return ReadUserBaseBytes(ReadAll(files, path), path, form, name, text);
}

}  // namespace kst3x
