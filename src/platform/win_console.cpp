// The console, speaker, pause and clock on Windows.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <ctime>

#include "platform/win_platform.h"
#include "platform/win_text.h"
#include "platform/win_windows.h"
#include "text/utf8.h"

namespace kst3x {

namespace {

// How many bytes at the end of `bytes` begin a UTF-8 character that the next
// write completes.
std::size_t UnfinishedTail(std::string_view bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    std::size_t pos = bytes.size() - back;
    if ((static_cast<unsigned char>(bytes[pos]) & 0xC0) == 0x80) continue;
    return DecodeUtf8(bytes, pos).step == Utf8Step::BrokenOff ? back : 0;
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

WinConsole::WinConsole(ConsoleText text) : StandardConsole(false), text_(text) {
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

void WinConsole::Write(Stream which, std::string_view bytes) {
  Channel& channel = which == Stream::Err ? err_ : out_;
  if (!channel.isConsole) {
    // A failed console write never stops the run.
    std::fwrite(bytes.data(), 1, bytes.size(), which == Stream::Err ? stderr : stdout);
    return;
  }
  if (text_ == ConsoleText::Cp437) {
    WriteToConsole(static_cast<HANDLE>(channel.handle), Cp437ToWide(bytes));
    return;
  }
  std::string whole = channel.pending + std::string(bytes);
  std::size_t tail = UnfinishedTail(whole);
  channel.pending = whole.substr(whole.size() - tail);
  whole.resize(whole.size() - tail);
  WriteToConsole(static_cast<HANDLE>(channel.handle), Utf8ToWide(whole));
}

void WinConsole::ClearScreen() {
  if (!isTerminal_) return;
  if (hasVirtualTerminal_) {
    Write(Stream::Out, "\x1b[2J\x1b[H");
  } else {
    ClearBuffer(static_cast<HANDLE>(out_.handle));
  }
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
