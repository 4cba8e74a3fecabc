// The console, speaker, pause and clock on Windows.
#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/win_platform.h"
#include "platform/win_text.h"
#include "platform/win_windows.h"

namespace kst3x {

namespace {

constexpr double kTicksPerSecond = 18.2;
// A counted step of the old busy loops, as a fixed time: 20,000 make a second.
constexpr long kMicrosecondsPerStep = 50;

// How many bytes at the end of `bytes` begin a UTF-8 character that the next
// write completes.
std::size_t UnfinishedTail(std::string_view bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((c & 0xC0) == 0x80) continue;
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

void WriteToConsole(HANDLE h, const std::wstring& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD put = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
    // A console that went away does not stop the run.
    if (!::WriteConsoleW(h, text.data() + done, chunk, &put, nullptr) || put == 0) return;
    done += put;
  }
}

// Clears a console that does not take escape sequences, through its buffer.
void ClearBuffer(HANDLE h) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(h, &info)) return;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  COORD home{0, 0};
  ::FillConsoleOutputCharacterW(h, L' ', cells, home, &done);
  ::FillConsoleOutputAttribute(h, info.wAttributes, cells, home, &done);
  ::SetConsoleCursorPosition(h, home);
}

}  // namespace

WinConsole::WinConsole(ConsoleText text) : text_(text) {
  // Bytes as they are: no CR put before each LF.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  DWORD mode = 0;
  out_.handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
  out_.isConsole = ::GetConsoleMode(out_.handle, &mode) != 0;
  DWORD errMode = 0;
  err_.handle = ::GetStdHandle(STD_ERROR_HANDLE);
  err_.isConsole = ::GetConsoleMode(err_.handle, &errMode) != 0;
  // _isatty() would take NUL for a terminal; only a console is one.
  isTerminal_ = out_.isConsole;
  if (isTerminal_) {
    savedMode_ = mode;
    hasVirtualTerminal_ =
        ::SetConsoleMode(out_.handle,
                         mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  }
}

WinConsole::~WinConsole() {
  Flush();
  if (hasVirtualTerminal_) ::SetConsoleMode(out_.handle, savedMode_);
}

void WinConsole::Write(Stream& stream, std::string_view bytes) {
  if (!stream.isConsole) {
    // A failed console write never stops the run.
    std::fwrite(bytes.data(), 1, bytes.size(), &stream == &err_ ? stderr : stdout);
    return;
  }
  if (text_ == ConsoleText::Cp437) {
    WriteToConsole(static_cast<HANDLE>(stream.handle), Cp437ToWide(bytes));
    return;
  }
  std::string whole = stream.pending + std::string(bytes);
  std::size_t tail = UnfinishedTail(whole);
  stream.pending = whole.substr(whole.size() - tail);
  whole.resize(whole.size() - tail);
  WriteToConsole(static_cast<HANDLE>(stream.handle), Utf8ToWide(whole));
}

void WinConsole::PrintLine(std::string_view text) {
  Write(out_, text);
  Write(out_, "\n");
}

void WinConsole::PrintJoinedLine(std::string_view head, std::string_view tail) {
  Write(out_, head);
  Write(out_, tail);
  Write(out_, "\n");
}

void WinConsole::Print(std::string_view text) {
  Write(out_, text);
}

void WinConsole::ClearScreen() {
  if (!isTerminal_) return;
  if (hasVirtualTerminal_) {
    Write(out_, "\x1b[2J\x1b[H");
  } else {
    ClearBuffer(static_cast<HANDLE>(out_.handle));
  }
}

void WinConsole::Flush() {
  std::fflush(stdout);
}

void WinConsole::PrintErrorLine(std::string_view text) {
  Flush();
  Write(err_, text);
  Write(err_, "\n");
  std::fflush(stderr);
}

// Flushing first keeps the console's order in a log of both streams and shows
// the text before the wait on a terminal.
void WinConsole::Tone(int, double ticks) {
  Flush();
  if (!isTerminal_ || ticks <= 0) return;
  // The console's bell stands in for the tone.
  Write(out_, "\a");
  Flush();
  auto length = std::chrono::microseconds(static_cast<long>(ticks * 1e6 / kTicksPerSecond));
  std::this_thread::sleep_for(length);
}

void WinConsole::Pause(long steps) {
  Flush();
  if (!isTerminal_ || steps <= 0) return;
  std::this_thread::sleep_for(std::chrono::microseconds(steps) * kMicrosecondsPerStep);
}

ClockReading WinClock::Now() {
  SYSTEMTIME local{};
  ::GetLocalTime(&local);
  char date[40];
  char time[40];
  std::snprintf(date, sizeof date, "%02u-%02u-%04u", local.wMonth, local.wDay, local.wYear);
  std::snprintf(time, sizeof time, "%02u:%02u:%02u", local.wHour, local.wMinute, local.wSecond);
  return ClockReading{date, time};
}

std::int64_t WinClock::Seconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace kst3x
