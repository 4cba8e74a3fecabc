#include "input/counted_drop_files.h"

#include <algorithm>
#include <deque>

#include "base/failure.h"
#include "text/digest.h"
#include "text/dos_text.h"

namespace kst3x {

namespace {

constexpr std::size_t kFingerprintDigits = 16;
// An entry's drop-file name is kept up to this length; a longer one, which
// no file system gives, never matches and so is counted again.
constexpr std::size_t kLongestName = 4096;

bool IsHexDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A name holding a line end or a Ctrl-Z would break its line of the record.
std::string AsRecordText(std::string name) {
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n' || c == '\x1A'; }, '?');
  return name;
}

std::string PathOf(const Settings& settings) {
  return settings.dataDir + kCountedDropFilesFile;
}

bool AlreadyCounted(const std::vector<CountedDropFile>& entries, const CountedDropFile& file) {
  return std::any_of(entries.begin(), entries.end(), [&](const CountedDropFile& entry) {
    return entry.where == file.where && entry.fingerprint == file.fingerprint;
  });
}

}  // namespace

ByteRange MaximusDigestLine(InputFile& file) {
  constexpr std::size_t kAfter = kMaximusLinesAfterDigest;
  std::uint64_t pos = 0;
  int line = 1;
  bool afterCr = false;
  std::deque<std::uint64_t> starts;  // the last line starts from line 14 on
  std::uint64_t digestStart = 0;
  char buf[65536];
  for (bool more = true; more;) {
    std::size_t got = file.ReadAt(pos, buf, sizeof buf);
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i, ++pos) {
      char c = buf[i];
      if (c == '\x1A' && line >= kPasswordLine + static_cast<int>(kAfter)) {
        more = false;
        break;
      }
      bool lfOfCrLf = c == '\n' && afterCr;
      afterCr = c == '\r';
      if (lfOfCrLf) {
        // The line begins after the LF of CR LF.
        if (!starts.empty() && starts.back() == pos) starts.back() = pos + 1;
        if (digestStart == pos) digestStart = pos + 1;
        continue;
      }
      if (c != '\r' && c != '\n') continue;
      if (++line < kPasswordLine) continue;
      if (line == kPasswordLine) digestStart = pos + 1;
      starts.push_back(pos + 1);
      if (starts.size() > kAfter + 1) starts.pop_front();
    }
  }
  if (line < kPasswordLine) return {};
  std::size_t lines = static_cast<std::size_t>(line - kPasswordLine + 1);
  // A line end that closes the file begins no line.
  if (starts.back() >= pos) {
    starts.pop_back();
    --lines;
  }
  if (lines < kAfter + 1) return {};
  return {digestStart, starts[starts.size() - kAfter]};
}

std::string DropFileFingerprint(FileReader& files, const std::string& path, DropFileForm form) {
  OpenResult open = files.OpenForReading(path);
  if (open.status != OpenStatus::Ok) throw Failure(open.reason, path);
  Fnv1a64 digest;
  if (form == DropFileForm::Maximus) {
    // Line 14 is found from the end; every other byte counts.
    ByteRange digestLine = MaximusDigestLine(*open.file);
    std::uint64_t pos = 0;
    char buf[65536];
    while (std::size_t got = open.file->Read(buf, sizeof buf)) {
      for (std::size_t i = 0; i < got; ++i, ++pos) {
        if (pos < digestLine.from || pos >= digestLine.to) {
          digest.Add(static_cast<unsigned char>(buf[i]));
        }
      }
    }
    return HexDigits(digest.value());
  }
  int line = 1;
  bool afterCr = false;
  char buf[65536];
  while (std::size_t got = open.file->Read(buf, sizeof buf)) {
    for (std::size_t i = 0; i < got; ++i) {
      char c = buf[i];
      bool lfOfCrLf = c == '\n' && afterCr;
      afterCr = c == '\r';
      if (lfOfCrLf) {
        digest.Add(static_cast<unsigned char>(c));
      } else if (c == '\r' || c == '\n') {
        digest.Add(static_cast<unsigned char>(c));
        ++line;
      } else if (line != kPasswordLine) {
        digest.Add(static_cast<unsigned char>(c));
      }
    }
  }
  return HexDigits(digest.value());
}

std::vector<CountedDropFile> LoadCountedDropFiles(FileReader& files, const std::string& path) {
  std::vector<CountedDropFile> entries;
  OpenResult open = files.OpenForReading(path);
  if (open.status == OpenStatus::NotFound) return entries;
  if (open.status != OpenStatus::Ok) throw Failure(open.reason, path);
  DosTextReader reader(std::move(open.file), path);
  TextLine line;
  while (reader.ReadLine(line, KeepRule{kFingerprintDigits + 1 + kLongestName + 1, -1})) {
    std::string_view text = line.kept;
    if (line.length > kFingerprintDigits + 1 + kLongestName ||
        text.size() <= kFingerprintDigits + 1 || text[kFingerprintDigits] != ' ' ||
        !IsHexDigits(text.substr(0, kFingerprintDigits))) {
      continue;
    }
    entries.push_back({std::string(text.substr(0, kFingerprintDigits)),
                       std::string(text.substr(kFingerprintDigits + 1))});
  }
  return entries;
}

void SaveCountedDropFiles(FileSystem& files, const std::string& path,
                          const std::vector<CountedDropFile>& entries) {
  DosTextWriter writer;
  for (const CountedDropFile& entry : entries) writer.Line(entry.fingerprint + " " + entry.where);
  files.ReplaceFile(path, writer.content(), FileRole::Statistics);
}

DropFileCheck CheckDropFile(FileReader& files, std::int64_t now, const Settings& settings,
                            const std::string& dropPath) {
  DropFileCheck check;
  bool skipSame = settings.sameDropFile == SameDropFile::Skip;
  if (!skipSame && settings.dropFileAgeMinutes <= 0) return check;
  FileFacts facts = files.Facts(dropPath);
  if (facts.status != OpenStatus::Ok) return check;
  if (skipSame) {
    check.counted = {DropFileFingerprint(files, dropPath, settings.host.dropFileLines),
                     AsRecordText(facts.where)};
    if (AlreadyCounted(LoadCountedDropFiles(files, PathOf(settings)), check.counted)) {
      check.skipMessage = "Drop file already counted: " + dropPath;
      return check;
    }
    check.remember = true;
  }
  std::int64_t age = now - facts.modified;
  if (settings.dropFileAgeMinutes > 0 && age > settings.dropFileAgeMinutes * std::int64_t{60}) {
    check.skipMessage = "Drop file is " + std::to_string(age / 60) + " minutes old: " + dropPath;
    check.remember = false;
  }
  return check;
}

void RememberDropFile(FileSystem& files, const Settings& settings, const DropFileCheck& check) {
  if (!check.remember) return;
  std::string path = PathOf(settings);
  std::vector<CountedDropFile> entries = LoadCountedDropFiles(files, path);
  auto same = std::find_if(entries.begin(), entries.end(), [&](const CountedDropFile& entry) {
    return entry.where == check.counted.where;
  });
  if (same != entries.end()) {
    same->fingerprint = check.counted.fingerprint;
  } else {
    entries.push_back(check.counted);
  }
  SaveCountedDropFiles(files, path, entries);
}

}  // namespace kst3x
