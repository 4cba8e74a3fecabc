// The real console in a child process, once on a pseudo-terminal and once on
// a pipe as a captured run sees it; and the program itself the same two ways.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/posix_platform.h"
#include "support/scratch_dir.h"

namespace kst3x {
namespace {

using Seconds = std::chrono::duration<double>;

// Stops waiting for a child that has hung; no measure of speed.
constexpr int kGuardMilliseconds = 10000;

class Child {
 public:
  /// Runs `body` in a child whose standard output and error go to a raw
  /// pseudo-terminal (`terminal`) or to one pipe.
  Child(bool terminal, const std::function<void()>& body) {
    std::fflush(nullptr);  // nothing of ours may be flushed again by the child
    if (terminal) {
      termios raw{};
      ::cfmakeraw(&raw);
      pid_ = ::forkpty(&fd_, nullptr, &raw, nullptr);
    } else {
      int ends[2];
      if (::pipe(ends) != 0) return;
      pid_ = ::fork();
      if (pid_ == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
      } else {
        ::close(ends[1]);
        fd_ = ends[0];
      }
    }
    if (pid_ == 0) {
      body();
      std::fflush(stdout);
      ::_exit(0);
    }
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  bool Started() const { return pid_ > 0 && fd_ >= 0; }

  /// Reads until `marker` has arrived, or to the end when `marker` is empty.
  std::string ReadUntil(const std::string& marker = "") {
    std::string got;
    auto guard = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMilliseconds);
    while (marker.empty() || got.find(marker) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          guard - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[256];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) break;  // end of the pipe; EIO once a terminal's child is gone
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  bool StillRunning() { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  /// Waits for the child's end and returns its wait status.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool exited_ = false;
};

// Two tones with a short pause between, a line, then text and a long pause.
void ToneSequence() {
  PosixConsole console(::isatty(STDOUT_FILENO) == 1);
  console.ClearScreen();
  console.Print("wait");
  console.Tone(550, 0.5);
  console.Pause(2500);
  console.Tone(550, 0.5);
  console.PrintLine("done");
  console.Print("hold");
  console.Pause(20000L * 60);
  console.PrintErrorLine("oops");
  console.PrintLine("end");
}

TEST(PosixConsoleTest, TerminalGetsClearBellsAndWaitsInOrder) {
  auto start = std::chrono::steady_clock::now();
  Child child(true, ToneSequence);
  ASSERT_TRUE(child.Started());
  std::string got = child.ReadUntil("hold");
  Seconds took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(got,
            "\x1b[2J\x1b[H"
            "wait\a\adone\nhold");
  // Two tones of half a tick and 2,500 steps: at least that long, whatever else.
  EXPECT_GE(took.count(), 0.9 * (2 * 0.5 / 18.2 + 2500 / 20000.0));
  // "hold" arrived during the minute's pause: the pause flushed before it began.
  EXPECT_TRUE(child.StillRunning());
}

TEST(PosixConsoleTest, CapturedOutputHasNoClearNoBellsAndNoWaits) {
  Child child(false, ToneSequence);
  ASSERT_TRUE(child.Started());
  // Both streams in one log keep the console's order.
  EXPECT_EQ(child.ReadUntil(), "waitdone\nholdoops\nend\n");
  int status = child.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

#ifdef KST3X_BINARY

class BoardDir {
 public:
  BoardDir() : scratch_("console"), root_(scratch_.path()) {
    std::filesystem::create_directories(root_ + "/data");
    std::ofstream(root_ + "/kst3x.cfg", std::ios::binary)
        << "YES\r\ndata\r\nnode\r\nb1\r\nb2\r\nb3\r\nb4\r\nb5\r\nb6\r\nx\r\ny\r\n";
  }
  /// Starts the program here with "/RT", SIGPIPE at its default as a shell gives it.
  std::function<void()> Program() const {
    std::string root = root_;
    return [root] {
      std::signal(SIGPIPE, SIG_DFL);
      if (::chdir(root.c_str()) != 0) ::_exit(126);
      ::execl(KST3X_BINARY, KST3X_BINARY, "/RT", static_cast<char*>(nullptr));
      ::_exit(127);
    };
  }

 private:
  ScratchDir scratch_;
  std::string root_;
};

TEST(PosixConsoleTest, ProgramClearsOnlyATerminal) {
  BoardDir board;
  for (bool terminal : {true, false}) {
    Child child(terminal, board.Program());
    ASSERT_TRUE(child.Started());
    std::string got = child.ReadUntil();
    EXPECT_EQ(child.Wait(), 0) << got;
    const std::string banner = "TARVINE! Caller Statistics Analyzer - v2.0";
    if (terminal) {
      EXPECT_TRUE(got.starts_with("\x1b[2J\x1b[H" + banner)) << got;
    } else {
      EXPECT_TRUE(got.starts_with(banner)) << got;
      EXPECT_EQ(got.find_first_of("\x1b\a"), std::string::npos) << got;
    }
  }
}

TEST(PosixConsoleTest, ProgramOutlivesAClosedPipe) {
  BoardDir board;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);  // nobody will ever read
  std::fflush(nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(ends[1], STDOUT_FILENO);
    board.Program()();
  }
  ::close(ends[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

#endif  // KST3X_BINARY

}  // namespace
}  // namespace kst3x
