// The I/O floor of one analyzer call: it reads the files a call reads and
// writes files of the same sizes the same way, and does nothing else. The
// benchmark sets the analyzer beside it to show what the analyzer itself adds.
//
// "The same way" is what any sound analyzer on a POSIX system has to do:
//   - names match without regard to ASCII case: the exact name is tried
//     first and the directory is listed only when it is missing;
//   - the node lock, byte 0 of kst3x.lck in the data directory, is held
//     (F_OFD_SETLKW) for the whole call;
//   - a statistics file is written back with its own bytes through a
//     temporary that keeps the old file's owner and mode, is flushed and
//     renamed into place; a missing one is first seeded the same way but put
//     in place with link(), so that a concurrent seed is never overwritten;
//   - the data directory is flushed once, after the last statistics file,
//     through a descriptor kept open: six files and one folder, 7 flushes;
//   - a bulletin is replaced through a temporary and a rename, unflushed;
//   - the local time is read once, and standard output is tested for a
//     terminal and written in one piece at the end.
//
//   kst3x_floor        a normal call, in the folder that holds kst3x.cfg
//   kst3x_floor /RT    a reset run: reads the settings and lock-out list,
//                      rewrites the call-time file only
//   --poll (first)     wait for a busy lock by trying it every 2 ms instead
//                      of sleeping in fcntl(), to compare the two under load
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kRankingBulletinBytes = 1978;
constexpr std::size_t kTimesBulletinBytes = 2010;
// A reset call-time file: eight zero counters and a since-line, as the
// analyzer writes it, so that calls after a reset read a sound file.
const char* const kResetTimes =
    " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n01-01-2025 at 00:00:00\r\n";
constexpr std::size_t kRankingSeedBytes = 730;
constexpr std::size_t kTimesSeedBytes = 42;
// Far more than a statistics file holds, so each is written back with its
// own bytes; a file with a huge line is cut there, as the analyzer would.
constexpr std::size_t kKeepStatistics = 65536;
const char* const kRankingFiles[] = {"kstcalls.txt", "kstmsgs.txt", "kstuls.txt", "kstdls.txt",
                                     "kstlst10.txt"};

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  std::fprintf(stderr, "kst3x_floor: %s: %s: %s\n", what.c_str(), path.c_str(),
               std::strerror(errno));
  std::_Exit(255);
}

bool SameIgnoringCase(const char* a, const std::string& b) {
  std::size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// A DOS path ("\" or "/" between parts) as it exists on disk; parts that are
// missing keep the case they were given in.
std::string Resolve(const std::string& dosPath) {
  std::string exact = dosPath;
  std::replace(exact.begin(), exact.end(), '\\', '/');
  struct stat info {};
  if (::lstat(exact.c_str(), &info) == 0) return exact;
  std::string resolved = !exact.empty() && exact[0] == '/' ? "/" : "";
  std::size_t at = 0;
  while (at < exact.size()) {
    std::size_t end = std::min(exact.find('/', at), exact.size());
    std::string part = exact.substr(at, end - at);
    at = end + 1;
    if (part.empty()) continue;
    std::string dir = resolved.empty() ? "." : resolved;
    std::string next =
        resolved.empty() || resolved.back() == '/' ? resolved + part : resolved + "/" + part;
    if (::lstat(next.c_str(), &info) != 0) {
      if (DIR* listing = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
          if (SameIgnoringCase(entry->d_name, part)) {
            next = next.substr(0, next.size() - part.size()) + entry->d_name;
            break;
          }
        }
        ::closedir(listing);
      }
    }
    resolved = next;
  }
  return resolved;
}

// Reads the whole file in 64 KiB blocks and keeps at most `keep` bytes of it,
// as a reader that bounds its memory does. False when the file is missing.
bool ReadFile(const std::string& path, std::size_t keep, std::string& kept) {
  kept.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    Fail("open", path);
  }
  static char buf[65536];
  for (;;) {
    ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("read", path);
    }
    if (got == 0) break;
    std::size_t room = keep - std::min(keep, kept.size());
    kept.append(buf, std::min(room, static_cast<std::size_t>(got)));
  }
  ::close(fd);
  return true;
}

void WriteAll(int fd, const std::string& content, const std::string& path) {
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail("write", path);
    }
    done += static_cast<std::size_t>(put);
  }
}

// Writes `content` to a fresh temporary beside `path` (owner and mode of
// `old` when given) and returns its name; flushed when `flush`.
std::string WriteTemporary(const std::string& path, const std::string& content,
                           const struct stat* old, bool flush) {
  std::string temp = path + ".kst3x-new";
  mode_t mode = old ? old->st_mode & 0777 : 0666;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) Fail("create", temp);
  // Owner, group and mode are set only where the new file's differ.
  struct stat now {};
  if (old != nullptr && ::fstat(fd, &now) == 0) {
    if ((now.st_uid != old->st_uid || now.st_gid != old->st_gid) &&
        ::fchown(fd, old->st_uid, old->st_gid) != 0) { /* only the superuser may */
    }
    if ((now.st_mode & 07777) != (old->st_mode & 07777) && ::fchmod(fd, old->st_mode & 07777) != 0)
      Fail("fchmod", temp);
  }
  WriteAll(fd, content, temp);
  if (flush && ::fsync(fd) != 0) Fail("fsync", temp);
  if (::close(fd) != 0) Fail("close", temp);
  return temp;
}

void Replace(const std::string& path, const std::string& content, bool flush) {
  struct stat old {};
  bool existed = ::stat(path.c_str(), &old) == 0;
  std::string temp = WriteTemporary(path, content, existed ? &old : nullptr, flush);
  if (::rename(temp.c_str(), path.c_str()) != 0) Fail("rename", path);
}

// Puts a seeded statistics file in place unless one appeared meanwhile.
void Seed(const std::string& path, const std::string& content) {
  std::string temp = WriteTemporary(path, content, nullptr, true);
  int linked = ::link(temp.c_str(), path.c_str());
  if (linked != 0 && errno != EEXIST) Fail("link", path);
  ::unlink(temp.c_str());
}

// A text of `bytes` bytes in CR LF lines of at most 78, like the real files.
std::string Filler(std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes) {
    std::size_t line = std::min<std::size_t>(78, bytes - text.size());
    if (line >= 2) {
      text.append(line - 2, 'x');
      text += "\r\n";
    } else {
      text.append(line, ' ');
    }
  }
  return text;
}

// Reads the settings' first eleven lines, keeping at most 256 bytes of each
// (a comment may be of any length); ';' ends a value, trailing spaces go.
std::vector<std::string> ReadSettings(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("open", path);
  static char buf[65536];
  std::vector<std::string> values(1);
  bool afterCr = false;
  for (;;) {
    ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("read", path);
    if (got == 0) break;
    const char* at = buf;
    const char* end = buf + got;
    while (at < end && values.size() <= 11) {
      if (afterCr && *at == '\n') ++at;  // CR LF ends one line
      afterCr = false;
      const char* cr =
          static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at)));
      const char* lf = static_cast<const char*>(
          std::memchr(at, '\n', static_cast<std::size_t>((cr ? cr : end) - at)));
      const char* stop = lf ? lf : cr ? cr : end;
      std::string& line = values.back();
      std::size_t room = 256 - std::min<std::size_t>(256, line.size());
      line.append(at, std::min(room, static_cast<std::size_t>(stop - at)));
      if (stop == end) break;
      afterCr = *stop == '\r';
      at = stop + 1;
      values.emplace_back();
    }
  }
  ::close(fd);
  if (values.size() < 11) {
    errno = EINVAL;
    Fail("short settings", path);
  }
  values.resize(11);
  for (std::string& value : values) {
    value = value.substr(0, value.find(';'));
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  return values;
}

// Reads a statistics file (seeding it when missing) and writes it back, so
// the board stays valid for the analyzer's runs that follow.
void Cycle(const std::string& path, std::size_t seedBytes, std::string& text) {
  if (!ReadFile(path, kKeepStatistics, text)) {
    Seed(path, Filler(seedBytes));
    ReadFile(path, kKeepStatistics, text);
  }
  Replace(path, text, true);
}

// The lock as a waiting run takes it: asleep in the kernel, or by polling.
bool Lock(int fd, bool poll) {
  struct flock byte {};
  byte.l_type = F_WRLCK;
  byte.l_whence = SEEK_SET;
  byte.l_len = 1;
  if (!poll) return ::fcntl(fd, F_OFD_SETLKW, &byte) == 0;
  while (::fcntl(fd, F_OFD_SETLK, &byte) != 0) {
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool poll = argc > 1 && std::strcmp(argv[1], "--poll") == 0;
  if (poll) {
    --argc;
    ++argv;
  }
  bool reset =
      argc > 1 && (std::strncmp(argv[1], "/RT", 3) == 0 || std::strncmp(argv[1], "/rt", 3) == 0);
  bool terminal = ::isatty(1) != 0;
  std::string out = "TARVINE! Caller Statistics Analyzer - v2.0\n \n \n";
  std::string text;

  std::vector<std::string> settings = ReadSettings(Resolve("kst3x.cfg"));
  std::string dataDir = Resolve(settings[1]);

  int folderFd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int lockFd = ::openat(folderFd, "kst3x.lck", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (folderFd < 0 || lockFd < 0 || !Lock(lockFd, poll)) Fail("lock", dataDir);

  ReadFile(Resolve(settings[1] + "\\KST3X.LST"), 50 * 80, text);
  std::time_t now = std::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  std::string timesPath = Resolve(settings[1] + "\\ksttimes.txt");
  if (reset) {
    Replace(timesPath, kResetTimes, true);
    out += "Reset totals in " + timesPath + "\n";
  } else {
    ReadFile(Resolve(settings[2] + "\\door.sys"), 52 * 80, text);
    Cycle(timesPath, kTimesSeedBytes, text);
    Replace(Resolve(settings[8]), Filler(kTimesBulletinBytes), false);
    out += "Generating " + settings[8] + "\n";
    for (int kind = 0; kind < 5; ++kind) {
      Cycle(Resolve(settings[1] + "\\" + kRankingFiles[kind]), kRankingSeedBytes, text);
      std::size_t bulletin = 3 + static_cast<std::size_t>(kind);
      Replace(Resolve(settings[bulletin]), Filler(kRankingBulletinBytes), false);
      out += "Sorting.....\n";
      out += "Generating " + settings[bulletin] + "\n";
    }
  }
  if (::fsync(folderFd) != 0) Fail("fsync", dataDir);
  if (terminal) out += "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 255;
}
