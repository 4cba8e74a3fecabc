/*
 * Keeps a record of counted drop files, so that the same file is not counted twice and a call
 * whose run stopped midway can be finished. CheckDropFile fingerprints the file, looks it up and
 * fills the DropFileCheck that the step functions share. SettleBegunStep has to come before the
 * first BeginStep, BeginStep before each change to a statistics file, and RememberDropFile after
 * the last one. BeginStep and RememberDropFile write the progress to disk. With the check's
 * remember flag off, they do nothing and StepDone answers no.
 */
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

// Path and fingerprint must both match: the same path with new contents is a new call.
const CountedDropFile* Recorded(const std::vector<CountedDropFile>& entries,
                                const CountedDropFile& file) {
  auto found = std::find_if(entries.begin(), entries.end(), [&](const CountedDropFile& entry) {
    return entry.where == file.where && entry.fingerprint == file.fingerprint;
  });
  return found == entries.end() ? nullptr : &*found;
}

// "TC+M0123456789abcdef": the steps done, then "+", the step begun and the
// digest of its file before it.
bool ReadSteps(std::string_view word, CountedDropFile& entry) {
  std::size_t plus = word.find('+');
  entry.done = std::string(word.substr(0, plus));
  // On false the entry may be half filled, so the caller has to drop it.
  if (entry.done.find_first_not_of(kCallSteps) != std::string::npos) return false;
  if (plus == std::string_view::npos) return true;
  std::string_view begun = word.substr(plus + 1);
  // A begun step needs its letter and at least one character of digest. The digest is not checked
  // for hex, since FileDigest also gives "none".
  if (begun.size() < 2 || kCallSteps.find(begun[0]) == std::string_view::npos) return false;
  entry.begun = begun[0];
  entry.before = std::string(begun.substr(1));
  return true;
}

std::string StepsWord(const CountedDropFile& entry) {
  std::string word = entry.done;
  if (entry.begun != 0) word += std::string("+") + entry.begun + entry.before;
  return word;
}

// The file a step changes, in the data directory.
const char* StepFile(char letter) {
  // Indexed by the letter's place in kCallSteps, so the two must keep the same order. The letter
  // must be one of kCallSteps; ReadSteps turns away others.
  static constexpr const char* kFiles[] = {kTimesFile,   kCallsFile,     kMessagesFile,
                                           kUploadsFile, kDownloadsFile, kLastTenFile};
  return kFiles[kCallSteps.find(letter)];
}

void SaveEntry(FileSystem& files, const Settings& settings, const CountedDropFile& counted) {
  std::string path = PathOf(settings);
  std::vector<CountedDropFile> entries = LoadCountedDropFiles(files, path);
  // Matched by path alone, so each drop file keeps one entry and a new call's fingerprint replaces
  // the last call's.
  auto same = std::find_if(entries.begin(), entries.end(), [&](const CountedDropFile& entry) {
    return entry.where == counted.where;
  });
  if (same != entries.end()) {
    *same = counted;
  } else {
    entries.push_back(counted);
  }
  SaveCountedDropFiles(files, path, entries);
}

}  // namespace

ByteRange MaximusDigestLine(InputFile& file) {
  constexpr std::size_t kAfter = kMaximusLinesAfterDigest;
  std::uint64_t pos = 0;
  int line = 1;
  bool afterCr = false;
  std::deque<std::uint64_t> starts;  // the last line starts from line 14 on
  // Kept apart from `starts`, which drops its oldest entries once it holds more than kAfter + 1.
  std::uint64_t digestStart = 0;
  char buf[65536];
  for (bool more = true; more;) {
    std::size_t got = file.ReadAt(pos, buf, sizeof buf);
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i, ++pos) {
      char c = buf[i];
      // Ctrl-Z ends the file only once enough lines have followed, as the digest's own bytes may
      // include one.
      if (c == '\x1A' && line >= kPasswordLine + static_cast<int>(kAfter)) {
        more = false;
        break;
      }
      // CR LF is one line end. The line was already counted at the CR, so the LF only moves its
      // start on by one; afterCr outlives the buffer, so a pair split between two reads works too.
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
      // One start more than kAfter is kept, because the last may be taken off again below.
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
  // With too few lines there is no digest line to tell; the empty range leaves every byte in the
  // fingerprint.
  if (lines < kAfter + 1) return {};
  // The range ends where the last kAfter lines begin, so line ends inside the digest do not cut it
  // short. Were kAfter 2 and the starts 300, 310 and 320, it would end at 310.
  return {digestStart, starts[starts.size() - kAfter]};
}

std::string DropFileFingerprint(FileReader& files, const std::string& path, DropFileForm form) {
  OpenResult open = files.OpenForReading(path);
  if (open.status != OpenStatus::Ok) throw Failure(open.reason, path);
  Fnv1a64 digest;
  if (form == DropFileForm::Maximus) {
    // Line 14 is found from the end; every other byte counts.
    ByteRange digestLine = MaximusDigestLine(*open.file);
    // A second pass, since the range is known only after the whole file has been scanned.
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
        // Line ends go into the digest on every line, the text of kPasswordLine does not: files
        // that differ only in that text get the same fingerprint.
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
  // No record yet means nothing counted; any other failure to open stops here instead of passing
  // for an empty record.
  if (open.status == OpenStatus::NotFound) return entries;
  if (open.status != OpenStatus::Ok) throw Failure(open.reason, path);
  DosTextReader reader(std::move(open.file), path);
  TextLine line;
  while (reader.ReadLine(line, KeepRule{kFingerprintDigits + 1 + kLongestName + 1, -1})) {
    // A finished call is "0123456789abcdef", a blank and the path; an unfinished one has ":" and
    // its steps word before the blank. Lines of another shape are skipped, and so vanish when
    // SaveEntry next writes the record.
    std::string_view text = line.kept;
    if (line.length > kFingerprintDigits + 1 + kLongestName ||
        text.size() <= kFingerprintDigits + 1 ||
        (text[kFingerprintDigits] != ' ' && text[kFingerprintDigits] != ':') ||
        !IsHexDigits(text.substr(0, kFingerprintDigits))) {
      continue;
    }
    CountedDropFile entry;
    entry.fingerprint = std::string(text.substr(0, kFingerprintDigits));
    std::string_view rest = text.substr(kFingerprintDigits + 1);
    if (text[kFingerprintDigits] == ':') {
      // The steps word holds no blank, so the first blank ends it and blanks in the path survive.
      std::size_t blank = rest.find(' ');
      if (blank == std::string_view::npos || !ReadSteps(rest.substr(0, blank), entry)) continue;
      entry.complete = false;
      rest.remove_prefix(blank + 1);
    }
    if (rest.empty()) continue;
    entry.where = std::string(rest);
    entries.push_back(std::move(entry));
  }
  return entries;
}

void SaveCountedDropFiles(FileSystem& files, const std::string& path,
                          const std::vector<CountedDropFile>& entries) {
  DosTextWriter writer;
  for (const CountedDropFile& entry : entries) {
    writer.Line(entry.fingerprint + (entry.complete ? "" : ":" + StepsWord(entry)) + " " +
                entry.where);
  }
  files.ReplaceFile(path, writer.content(), FileRole::Statistics);
}

DropFileCheck CheckDropFile(FileReader& files, std::int64_t now, const Settings& settings,
                            const std::string& dropPath) {
  DropFileCheck check;
  bool skipSame = settings.sameDropFile == SameDropFile::Skip;
  if (!skipSame && settings.dropFileAgeMinutes <= 0) return check;
  FileFacts facts = files.Facts(dropPath);
  // A missing drop file is reported by its reading; one that is there but
  // cannot be looked at would be counted, never remembered nor aged.
  if (facts.status == OpenStatus::NotFound) return check;
  if (facts.status != OpenStatus::Ok) throw Failure(facts.reason, dropPath);
  if (skipSame) {
    check.counted.fingerprint = DropFileFingerprint(files, dropPath, settings.host.dropFileLines);
    // Replaced before the lookup as well, so a path with a line end still finds its entry.
    check.counted.where = AsRecordText(facts.where);
    std::vector<CountedDropFile> entries = LoadCountedDropFiles(files, PathOf(settings));
    if (const CountedDropFile* recorded = Recorded(entries, check.counted)) {
      if (recorded->complete) {
        check.skipMessage = "Drop file already counted: " + dropPath;
        return check;
      }
      // Takes over the steps done and the one begun, from which SettleBegunStep and StepDone work.
      check.counted = *recorded;
      check.finishMessage = "Drop file counted in part, finishing its call: " + dropPath;
    }
    check.counted.complete = false;
    check.remember = true;
  }
  std::int64_t age = now - facts.modified;
  // With a limit of 10, a file 600 seconds old still counts and one of 601 is skipped as "10
  // minutes old". A file dated in the future has a negative age and passes.
  if (settings.dropFileAgeMinutes > 0 && age > settings.dropFileAgeMinutes * std::int64_t{60}) {
    check.skipMessage = "Drop file is " + std::to_string(age / 60) + " minutes old: " + dropPath;
    // A file skipped for its age is not recorded.
    check.remember = false;
  }
  return check;
}

std::string FileDigest(FileReader& files, const std::string& path) {
  OpenResult open = files.OpenForReading(path);
  // "none" can't be mistaken for hex digits, so a file created later shows as changed.
  if (open.status == OpenStatus::NotFound) return "none";
  if (open.status != OpenStatus::Ok) throw Failure(open.reason, path);
  Fnv1a64 digest;
  char buf[65536];
  while (std::size_t got = open.file->Read(buf, sizeof buf)) digest.Add(std::string_view(buf, got));
  return HexDigits(digest.value());
}

// Ask before SettleBegunStep, which clears the begun step.
char BegunStep(const DropFileCheck& check) {
  return check.remember ? check.counted.begun : 0;
}

void SettleBegunStep(FileReader& files, const Settings& settings, DropFileCheck& check,
                     std::string_view seeded) {
  CountedDropFile& counted = check.counted;
  if (!check.remember || counted.begun == 0) return;
  // A step whose file changed since it began, other than by its seeding, was
  // done before the run stopped.
  std::string now = FileDigest(files, settings.dataDir + StepFile(counted.begun));
  Fnv1a64 seed;
  seed.Add(seeded);
  // Unchanged, or holding just the seeded text, the file has not had this call yet and the step is
  // to be done again. This changes only the check in memory; the next save writes it.
  if (now != counted.before && now != HexDigits(seed.value())) counted.done += counted.begun;
  counted.begun = 0;
  counted.before.clear();
}

bool StepDone(const DropFileCheck& check, char letter) {
  return check.remember && check.counted.done.find(letter) != std::string::npos;
}

// Call it before the statistics file is changed: a digest taken afterwards would make a finished
// step look undone, and a rerun would count it twice.
void BeginStep(FileSystem& files, const Settings& settings, DropFileCheck& check, char letter,
               const std::string& statsPath) {
  if (!check.remember) return;
  CountedDropFile& counted = check.counted;
  // Beginning a step takes the one before as finished: with "T" done and C begun, beginning M
  // records "TC+M" and the digest.
  if (counted.begun != 0) counted.done += counted.begun;
  counted.begun = letter;
  counted.before = FileDigest(files, statsPath);
  SaveEntry(files, settings, counted);
}

// Call it after the last step. Until then the entry stays unfinished, and the next run on the same
// file takes up the call again.
void RememberDropFile(FileSystem& files, const Settings& settings, DropFileCheck& check) {
  if (!check.remember) return;
  check.counted.complete = true;
  SaveEntry(files, settings, check.counted);
}

}  // namespace kst3x
