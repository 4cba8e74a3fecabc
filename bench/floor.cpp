// The I/O floor of one analyzer call: it reads the files a call reads and
// writes files of the same sizes the same way (statistics files through a
// temporary file, fsync, rename and a directory fsync; bulletins through a
// temporary file and rename, unflushed), and does nothing else. The
// benchmark sets the analyzer beside it to show what the analyzer itself adds.
//
//   kst3x_floor        a normal call, in the folder that holds kst3x.cfg
//   kst3x_floor /RT    a reset run: reads the settings and lock-out list,
//                      rewrites the call-time file only
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRankingFileBytes = 730;
constexpr std::size_t kTimesFileBytes = 64;
constexpr std::size_t kRankingBulletinBytes = 1978;
constexpr std::size_t kTimesBulletinBytes = 2010;
const char* const kRankingFiles[] = {"kstcalls.txt", "kstmsgs.txt", "kstuls.txt", "kstdls.txt",
                                     "kstlst10.txt"};

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  std::fprintf(stderr, "kst3x_floor: %s: %s: %s\n", what.c_str(), path.c_str(),
               std::strerror(errno));
  std::_Exit(255);
}

std::string HostPath(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// Reads the whole file in 64 KiB blocks and keeps at most `keep` bytes of it,
// as a reader that bounds its memory does.
std::string ReadFile(const std::string& path, std::size_t keep, bool mayBeMissing = false) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (mayBeMissing && errno == ENOENT) return {};
    Fail("open", path);
  }
  static char buf[65536];
  std::string kept;
  for (;;) {
    ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("read", path);
    }
    if (got == 0) break;
    std::size_t room = keep - kept.size();
    kept.append(buf, std::min(room, static_cast<std::size_t>(got)));
  }
  ::close(fd);
  return kept;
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

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void Replace(const std::string& path, const std::string& content, bool flush) {
  std::string temp = path + ".kst3x-new";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("create", temp);
  WriteAll(fd, content, temp);
  if (flush && ::fsync(fd) != 0) Fail("fsync", temp);
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) Fail("rename", path);
  if (!flush) return;
  std::string dir = DirectoryOf(path);
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) Fail("open", dir);
  if (::fsync(dirFd) != 0) Fail("fsync", dir);
  ::close(dirFd);
}

// A text of `bytes` bytes in CR LF lines of at most 80, like the real files.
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

// The settings' eleven values: ';' ends a value, trailing spaces go.
std::vector<std::string> SettingsValues(const std::string& text) {
  std::vector<std::string> values;
  std::size_t at = 0;
  while (values.size() < 11 && at <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    line = line.substr(0, line.find(';'));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    values.push_back(line);
    at = end + 1;
    if (at < text.size() && text[end] == '\r' && text[at] == '\n') ++at;
  }
  if (values.size() < 11) {
    errno = EINVAL;
    Fail("short settings", "kst3x.cfg");
  }
  return values;
}

}  // namespace

int main(int argc, char** argv) {
  bool reset = argc > 1 && (std::strncmp(argv[1], "/RT", 3) == 0 || std::strncmp(argv[1], "/rt", 3) == 0);
  std::string out = "TARVINE! Caller Statistics Analyzer - v2.0\n \n \n";

  std::vector<std::string> settings = SettingsValues(ReadFile("kst3x.cfg", 1 << 16));
  std::string dataDir = HostPath(settings[1]) + "/";
  std::string nodeDir = HostPath(settings[2]) + "/";

  int lockFd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockFd < 0 || ::flock(lockFd, LOCK_EX) != 0) Fail("lock", dataDir);

  ReadFile(dataDir + "KST3X.LST", 50 * 80, true);
  std::string timesPath = dataDir + "ksttimes.txt";
  if (reset) {
    Replace(timesPath, Filler(kTimesFileBytes), true);
    out += "Reset totals in " + timesPath + "\n";
  } else {
    std::string drop = nodeDir + "DOOR.SYS";
    if (::access(drop.c_str(), F_OK) != 0) drop = nodeDir + "door.sys";
    ReadFile(drop, 52 * 80);
    ReadFile(timesPath, 9 * 80, true);
    Replace(timesPath, Filler(kTimesFileBytes), true);
    Replace(HostPath(settings[8]), Filler(kTimesBulletinBytes), false);
    out += "Generating " + settings[8] + "\n";
    for (int kind = 0; kind < 5; ++kind) {
      std::string path = dataDir + kRankingFiles[kind];
      ReadFile(path, 10 * 71, true);
      Replace(path, Filler(kRankingFileBytes), true);
      std::string bulletin = HostPath(settings[3 + static_cast<std::size_t>(kind)]);
      Replace(bulletin, Filler(kRankingBulletinBytes), false);
      out += "Sorting.....\n";
      out += "Generating " + settings[3 + static_cast<std::size_t>(kind)] + "\n";
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 255;
}
