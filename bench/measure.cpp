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
//     -e DIR        before each run, untimed, remove every file in DIR
//     -y 1          after that, untimed, sync(): a large file copied by -s is
//                   on the disk before the run, not written back during it
//     -l N          with -j: sustained load instead of batches; each directory
//                   runs the program N times back to back, all directories at
//                   once, and a sample is one run (see Load below)
//
// Prints one line: runs=, median_ms=, min_ms=, max_ms=, total_ms=,
// max_rss_kb= and failed= (runs with a nonzero exit status). Standard output
// of the program goes to /dev/null, so it is never a terminal.
//
// With -l the line also has wait_median_ms=, wait_p99_ms=, wait_max_ms= and
// overtaken_max=. Runs that take turns through a lock finish in the order they
// got it, so a run's wait for the lock is estimated as the time from its start
// to the end of the run that finished just before it (zero when that was
// earlier); it was overtaken by every run that started after it and finished
// before it.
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
  std::string emptyDir;
  bool sync = false;
  int loops = 0;
  std::vector<std::vector<char*>> commands;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: kst3x_measure [-n runs] [-w warmups] [-C dir | -j d1:d2:...] "
               "[-s srcdir:dest] [-e dir] [-y 1] [-l loops] -- program [args...] [-- program "
               "[args...]]...\n");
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
    } else if (flag == "-e") {
      options.emptyDir = value;
    } else if (flag == "-y") {
      options.sync = value == "1";
    } else if (flag == "-l") {
      options.loops = std::atoi(value.c_str());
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

void RemoveFilesIn(const std::string& dir);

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

void RemoveFilesIn(const std::string& dir) {
  for (const std::string& path : FilesIn(dir)) ::unlink(path.c_str());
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

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// One run of a sustained load: when it started and ended.
struct Span {
  Clock::time_point start;
  Clock::time_point end;
};

// Every directory runs `command` options.loops times in turn, one run per
// directory at any moment, all directories at once.
std::vector<Span> Load(const Options& options, const std::vector<char*>& command, long& maxRssKb,
                       int& failed) {
  struct Running {
    std::size_t dir;
    Clock::time_point start;
  };
  std::vector<std::pair<pid_t, Running>> running;
  std::vector<int> left(options.dirs.size(), options.loops);
  std::vector<Span> spans;
  auto launch = [&](std::size_t dir) {
    --left[dir];
    Clock::time_point start = Clock::now();
    running.push_back({Start(command, options.dirs[dir]), {dir, start}});
  };
  for (std::size_t dir = 0; dir < options.dirs.size(); ++dir) launch(dir);
  while (!running.empty()) {
    int status = 0;
    rusage usage{};
    pid_t pid = ::wait4(-1, &status, 0, &usage);
    Clock::time_point end = Clock::now();
    if (pid < 0) {
      std::perror("wait4");
      std::exit(2);
    }
    auto it = std::find_if(running.begin(), running.end(),
                           [pid](const auto& entry) { return entry.first == pid; });
    if (it == running.end()) continue;
    Running done = it->second;
    running.erase(it);
    spans.push_back({done.start, end});
    maxRssKb = std::max(maxRssKb, usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    if (left[done.dir] > 0) launch(done.dir);
  }
  return spans;
}

struct Tally {
  std::vector<double> times;
  std::vector<double> inOrder;  // the batch times as they were taken
  std::vector<double> waits;
  std::size_t overtakenMax = 0;
  long maxRssKb = 0;
  int failed = 0;
  double total = 0;

  void AddLoad(std::vector<Span> spans) {
    // `spans` is in the order the runs ended.
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const Span& run = spans[i];
      double ms = Ms(run.end - run.start);
      times.push_back(ms);
      total += ms;
      double wait = i == 0 ? 0 : Ms(spans[i - 1].end - run.start);
      waits.push_back(std::max(0.0, wait));
      std::size_t overtaken = 0;
      for (std::size_t j = 0; j < i; ++j) {
        if (spans[j].start > run.start) ++overtaken;
      }
      overtakenMax = std::max(overtakenMax, overtaken);
    }
  }

  void Add(const Sample& sample) {
    times.push_back(sample.ms);
    inOrder.push_back(sample.ms);
    total += sample.ms;
    maxRssKb = std::max(maxRssKb, sample.maxRssKb);
    failed += sample.failed;
  }
  static double Quantile(std::vector<double>& values, double q) {
    std::sort(values.begin(), values.end());
    double at = q * static_cast<double>(values.size() - 1);
    std::size_t low = static_cast<std::size_t>(at);
    std::size_t high = std::min(low + 1, values.size() - 1);
    return values[low] + (values[high] - values[low]) * (at - static_cast<double>(low));
  }
  void Print() {
    double median = Quantile(times, 0.5);
    std::printf(
        "runs=%zu median_ms=%.3f min_ms=%.3f max_ms=%.3f total_ms=%.1f max_rss_kb=%ld failed=%d",
        times.size(), median, times.front(), times.back(), total, maxRssKb, failed);
    if (!waits.empty()) {
      std::printf(" wait_median_ms=%.3f wait_p99_ms=%.3f wait_max_ms=%.3f overtaken_max=%zu",
                  Quantile(waits, 0.5), Quantile(waits, 0.99), Quantile(waits, 1.0), overtakenMax);
    }
    std::printf("\n");
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options options = Parse(argc, argv);
  std::vector<std::string> rotation;
  if (!options.rotateSource.empty()) rotation = FilesIn(options.rotateSource);
  std::size_t next = 0;
  auto prepare = [&] {
    if (!options.emptyDir.empty()) RemoveFilesIn(options.emptyDir);
    if (rotation.empty()) return;
    CopyFile(rotation[next % rotation.size()], options.rotateDest);
    ++next;
    if (options.sync) ::sync();
  };

  for (int n = 0; n < options.warmups; ++n) {
    for (const auto& command : options.commands) {
      prepare();
      RunOnce(options, command);
    }
  }
  std::vector<Tally> tallies(options.commands.size());
  if (options.loops > 0) {
    // -n rounds of the load, the programs in turn.
    for (int n = 0; n < options.runs; ++n) {
      for (std::size_t c = 0; c < options.commands.size(); ++c) {
        long rss = 0;
        int failed = 0;
        tallies[c].AddLoad(Load(options, options.commands[c], rss, failed));
        tallies[c].maxRssKb = std::max(tallies[c].maxRssKb, rss);
        tallies[c].failed += failed;
      }
    }
    for (Tally& tally : tallies) tally.Print();
    return 0;
  }
  for (int n = 0; n < options.runs; ++n) {
    for (std::size_t c = 0; c < options.commands.size(); ++c) {
      prepare();
      tallies[c].Add(RunOnce(options, options.commands[c]));
    }
  }
  for (Tally& tally : tallies) tally.Print();
  if (tallies.size() >= 2) {
    std::vector<double> ratios;
    for (std::size_t n = 0; n < tallies[0].inOrder.size(); ++n) {
      ratios.push_back(tallies[0].inOrder[n] / tallies[1].inOrder[n]);
    }
    std::printf("pair_ratio_median=%.3f pair_ratio_p10=%.3f pair_ratio_p90=%.3f\n",
                Tally::Quantile(ratios, 0.5), Tally::Quantile(ratios, 0.1),
                Tally::Quantile(ratios, 0.9));
  }
  return 0;
}
