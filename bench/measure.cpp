// Runs a program many times and reports its median wall time and peak
// resident memory, measured by this process alone (fork, exec, wait4).
//
//   kst3x_measure [options] -- program [arguments...] [-- program2 ...]
//     -n N          timed runs (default 200)
//     -w N          untimed warm-up runs first (default 3)
//     -C DIR        run the program in DIR
//     -j D1:D2:...  each run is a batch: one copy per directory, all started
//                   at once; a sample is the wall time of the whole batch
//     -s SRC:DEST   before each run, untimed, copy the next file of the
//                   directory SRC (in name order, in turn) to DEST
//
// Prints one line: runs=, median_ms=, min_ms=, max_ms=, total_ms=,
// max_rss_kb= and failed= (runs with a nonzero exit status). Standard output
// of the program goes to /dev/null, so it is never a terminal.
//
// With several programs (each after its own "--") the runs alternate, one of
// each in turn, and one line is printed per program in the order given: the
// disk's slow moments then fall on all of them alike, so their medians compare.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
  int runs = 200;
  int warmups = 3;
  std::vector<std::string> dirs{"."};
  std::string rotateSource;
  std::string rotateDest;
  std::vector<std::vector<char*>> commands;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: kst3x_measure [-n runs] [-w warmups] [-C dir | -j d1:d2:...] "
               "[-s srcdir:dest] -- program [args...] [-- program [args...]]...\n");
  std::exit(2);
}

std::vector<std::string> SplitColons(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    std::size_t colon = text.find(':', at);
    parts.push_back(text.substr(at, colon - at));
    if (colon == std::string::npos) return parts;
    at = colon + 1;
  }
}

Options Parse(int argc, char** argv) {
  Options options;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    std::string flag = argv[i];
    if (i + 1 >= argc) Usage();
    std::string value = argv[++i];
    if (flag == "-n") {
      options.runs = std::atoi(value.c_str());
    } else if (flag == "-w") {
      options.warmups = std::atoi(value.c_str());
    } else if (flag == "-C") {
      options.dirs = {value};
    } else if (flag == "-j") {
      options.dirs = SplitColons(value);
    } else if (flag == "-s") {
      std::vector<std::string> parts = SplitColons(value);
      if (parts.size() != 2) Usage();
      options.rotateSource = parts[0];
      options.rotateDest = parts[1];
    } else {
      Usage();
    }
  }
  if (i + 1 >= argc || options.runs < 1) Usage();
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      if (!options.commands.empty()) options.commands.back().push_back(nullptr);
      options.commands.emplace_back();
    } else {
      options.commands.back().push_back(argv[i]);
    }
  }
  options.commands.back().push_back(nullptr);
  for (const auto& command : options.commands) {
    if (command.size() < 2) Usage();
  }
  return options;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) {
    std::perror(dir.c_str());
    std::exit(2);
  }
  while (dirent* entry = ::readdir(d)) {
    if (entry->d_name[0] != '.') names.push_back(dir + "/" + entry->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

void CopyFile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) {
    std::perror("copy");
    std::exit(2);
  }
  static char buf[1 << 16];
  for (ssize_t got; (got = ::read(in, buf, sizeof buf)) > 0;) {
    if (::write(out, buf, static_cast<std::size_t>(got)) != got) {
      std::perror("copy");
      std::exit(2);
    }
  }
  ::close(in);
  ::close(out);
}

pid_t Start(const std::vector<char*>& command, const std::string& dir) {
  pid_t pid = ::fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (pid == 0) {
    int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, STDOUT_FILENO);
    if (::chdir(dir.c_str()) != 0) _exit(126);
    ::execv(command[0], const_cast<char* const*>(command.data()));
    _exit(127);
  }
  return pid;
}

struct Sample {
  double ms = 0;
  long maxRssKb = 0;
  int failed = 0;
};

Sample RunOnce(const Options& options, const std::vector<char*>& command) {
  Sample sample;
  auto start = std::chrono::steady_clock::now();
  for (const std::string& dir : options.dirs) Start(command, dir);
  for (std::size_t n = 0; n < options.dirs.size(); ++n) {
    int status = 0;
    rusage usage{};
    if (::wait4(-1, &status, 0, &usage) < 0) {
      std::perror("wait4");
      std::exit(2);
    }
    sample.maxRssKb = std::max(sample.maxRssKb, usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++sample.failed;
  }
  sample.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return sample;
}

struct Tally {
  std::vector<double> times;
  long maxRssKb = 0;
  int failed = 0;
  double total = 0;

  void Add(const Sample& sample) {
    times.push_back(sample.ms);
    total += sample.ms;
    maxRssKb = std::max(maxRssKb, sample.maxRssKb);
    failed += sample.failed;
  }
  void Print() {
    std::sort(times.begin(), times.end());
    std::size_t mid = times.size() / 2;
    double median = times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
    std::printf(
        "runs=%zu median_ms=%.3f min_ms=%.3f max_ms=%.3f total_ms=%.1f max_rss_kb=%ld failed=%d\n",
        times.size(), median, times.front(), times.back(), total, maxRssKb, failed);
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options options = Parse(argc, argv);
  std::vector<std::string> rotation;
  if (!options.rotateSource.empty()) rotation = FilesIn(options.rotateSource);
  std::size_t next = 0;
  auto prepare = [&] {
    if (rotation.empty()) return;
    CopyFile(rotation[next % rotation.size()], options.rotateDest);
    ++next;
  };

  for (int n = 0; n < options.warmups; ++n) {
    for (const auto& command : options.commands) {
      prepare();
      RunOnce(options, command);
    }
  }
  std::vector<Tally> tallies(options.commands.size());
  for (int n = 0; n < options.runs; ++n) {
    for (std::size_t c = 0; c < options.commands.size(); ++c) {
      prepare();
      tallies[c].Add(RunOnce(options, options.commands[c]));
    }
  }
  for (Tally& tally : tallies) tally.Print();
  return 0;
}
