// An export of any host's users: CSV (quoted as sqlite3 -csv writes it) or
// tab-separated, a header row naming the columns in any order and case.
#include <array>
#include <vector>

#include "input/user_base_forms.h"
#include "text/fields.h"
#include "text/utf8_to_cp437.h"

namespace kst3x::user_base {

namespace {

// The order must match kColumnNames, and the totals must stay together from kCalls to kDownloadKb,
// because Header scans that range. kColumns is the count, not a column.
enum Column {
  kName,
  kTown,
  kCalls,
  kMessages,
  kUploads,
  kUploadKb,
  kDownloads,
  kDownloadKb,
  kLastCall,
  kColumns
};

constexpr std::array<const char*, kColumns> kColumnNames = {"name",      "town",       "calls",
                                                            "messages",  "uploads",    "uploadkb",
                                                            "downloads", "downloadkb", "lastcall"};

// One line of the export, its fields split at `separator`. In a CSV line a
// field in double quotes may hold the separator, and "" stands for a quote.
// A line end inside quotes is not taken: one user is one line.
std::optional<std::vector<std::string>> SplitLine(std::string_view line, char separator) {
  // Starts with one field and adds one per separator, so an empty line has one empty field and
  // "a,,b" has three.
  std::vector<std::string> fields(1);
  bool quoted = false;
  // In a tab-separated line a quote is ordinary text.
  bool quotable = separator == ',';
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == separator) {
      fields.emplace_back();
    } else if (quotable && c == '"' && fields.back().empty()) {
      quoted = true;
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

// Blank lines are kept, so an entry's index plus one is its line number in the file. A newline at
// the very end adds no extra line, and a last line without one still counts. The results are views
// into `bytes`.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Where each known column stands in the header; -1 for one it lacks. None
// when the header names no user name or no total, or one column twice.
std::optional<std::array<int, kColumns>> Header(std::string_view line, char separator) {
  std::optional<std::vector<std::string>> fields = SplitLine(line, separator);
  if (!fields) return std::nullopt;
  std::array<int, kColumns> where;
  where.fill(-1);
  for (std::size_t i = 0; i < fields->size(); ++i) {
    std::string word = UpperAscii(TrimLeftSpaces((*fields)[i]));
    while (!word.empty() && word.back() == ' ') word.pop_back();
    for (std::size_t c = 0; c < kColumns; ++c) {
      // A header word that matches no known column is passed over, so an export may carry extra
      // columns.
      if (word != UpperAscii(kColumnNames[c])) continue;
      if (where[c] >= 0) return std::nullopt;
      where[c] = static_cast<int>(i);
    }
  }
  bool total = false;
  for (int c = kCalls; c <= kDownloadKb; ++c)
    total = total || where[static_cast<std::size_t>(c)] >= 0;
  if (where[kName] < 0 || !total) return std::nullopt;
  return where;
}

char Separator(std::string_view header) {
  return header.find('\t') != std::string_view::npos ? '\t' : ',';
}

// Cuts at the first newline before calling Lines, so testing a large file doesn't split all of it.
std::string_view FirstLine(std::string_view bytes) {
  std::vector<std::string_view> lines = Lines(bytes.substr(0, bytes.find('\n')));
  return lines.empty() ? std::string_view() : lines.front();
}

}  // namespace

// Applies the same header test as ReadCsv to the same line, so bytes accepted here don't fail
// there on their header.
bool FitsCsv(std::string_view bytes) {
  std::string_view header = FirstLine(bytes);
  return Header(header, Separator(header)).has_value();
}

UserBase ReadCsv(std::string_view bytes, const std::string& path, DropFileText text) {
  UserBase base;
  base.form = UserBaseForm::Csv;
  std::vector<std::string_view> lines = Lines(bytes);
  std::string_view headerLine = lines.empty() ? std::string_view() : lines.front();
  char separator = Separator(headerLine);
  std::optional<std::array<int, kColumns>> where = Header(headerLine, separator);
  if (!where) Damaged(path, "line", 1, "header");
  for (std::size_t n = 2; n <= lines.size(); ++n) {
    std::string_view line = lines[n - 1];
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    ++base.records;
    std::optional<std::vector<std::string>> fields = SplitLine(line, separator);
    if (!fields) Damaged(path, "line", n, "quotes");
    auto value = [&](Column c) -> std::string {
      int at = (*where)[c];
      // A column the header lacks reads as empty, but a row too short to reach a column the header
      // does name is damaged.
      if (at < 0) return "";
      if (static_cast<std::size_t>(at) >= fields->size()) Damaged(path, "line", n, kColumnNames[c]);
      return (*fields)[static_cast<std::size_t>(at)];
    };
    // An empty or missing total counts as zero. Spaces around the digits are allowed; a sign, a
    // decimal point or a thousands separator makes the line damaged.
    auto count = [&](Column c) -> std::uint64_t {
      std::string v = value(c);
      std::string trimmed(TrimLeftSpaces(v));
      while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
      if (trimmed.empty()) return 0;
      std::optional<std::uint64_t> number = Decimal(trimmed);
      if (!number) Damaged(path, "line", n, kColumnNames[c]);
      return *number;
    };
    auto words = [&](Column c) {
      std::string v = value(c);
      return text == DropFileText::Utf8 ? Utf8LineToCp437(v) : v;
    };
    SeedUser user;
    user.name = words(kName);
    // The name is the one field a row must fill; a row of bare commas fails here, since only lines
    // of blanks and tabs are skipped.
    if (user.name.empty()) Damaged(path, "line", n, "name");
    user.town = words(kTown);
    user.calls = count(kCalls);
    user.messages = count(kMessages);
    user.uploads = count(kUploads);
    user.uploadKilobytes = count(kUploadKb);
    user.downloads = count(kDownloads);
    user.downloadKilobytes = count(kDownloadKb);
    // An empty date is accepted and stays empty. "03/15/99" becomes "03-15-1999", while text in no
    // known layout makes the line damaged.
    std::optional<std::string> date = ReadDate(value(kLastCall));
    if (!date) Damaged(path, "line", n, "lastcall");
    user.lastCall = *date;
    base.users.push_back(std::move(user));
  }
  return base;
}

}  // namespace kst3x::user_base
