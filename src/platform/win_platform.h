// The real platform on Windows, through the wide-character API. Paths are
// turned into UTF-16 by the fixed CP437 table (win_text.h) and system errors
// into the reasons the Linux build prints (win_error.h).
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/host.h"
#include "platform/host_file_system.h"
#include "platform/lock.h"
#include "platform/standard_console.h"

namespace kst3x {

/// The host primitives on Windows. Drive letters, UNC and drive-relative
/// paths work as Windows has them; names match ignoring case as Windows
/// itself matches them, so paths are not resolved through the DOS resolver,
/// which knows no drive letters. A temporary is moved over its file, waiting
/// a while for a file another program holds open; a device (NUL, CON, COMn,
/// a pipe) is written in place.
class WinHost : public HostSystem {
 public:
  /// The two calls a statistics file's durability rests on, FlushFileBuffers
  /// and MoveFileExW (with their Windows types, spelled without windows.h),
  /// made through pointers so that a test can count them or make them fail.
  struct DurableCalls {
    int(__stdcall* flush)(void* file);
    int(__stdcall* move)(const wchar_t* from, const wchar_t* to, unsigned long flags);
  };
  WinHost();
  DurableCalls calls;

  bool ResolvesNames() const override { return true; }
  /// As Windows finds `path`: drive letters and its own case rules.
  Resolution Locate(const std::string& path) override;
  /// What `hostPath` names, as Windows answers (ignoring case).
  HostEntry Examine(const std::string& hostPath) override;
  /// The entries of folder `hostDir` ("" the current one), as CP437 with "?"
  /// for a character it lacks.
  HostListing List(const std::string& hostDir) override;
  /// A file another program holds open without letting it be read is waited for.
  OpenResult Open(const std::string& hostPath, const std::string& path) override;
  /// Last written time and the path Windows gives the open file (one for
  /// every spelling of it).
  FileFacts Facts(const std::string& hostPath) override;
  std::string Identity(const std::string& path) override;
  /// As the access lists of the file and its folder answer for this
  /// process's user: a folder may take new files, a file without the
  /// read-only flag may be written in place.
  HostAccess Access(const std::string& hostPath) override;
  RunIdentity RunningAs() override;
  WriteTarget FindWriteTarget(const std::string& hostPath, const std::string& path) override;
  void ReleaseTarget(WriteTarget&) override {}
  HostResult Create(const WriteTarget& target, const std::string& tail, std::uint32_t mode,
                    HostHandle& file) override;
  HostResult OpenInPlace(const WriteTarget& target, HostHandle& file) override;
  HostResult KeepOwner(HostHandle file, const WriteTarget& target) override;
  HostResult Write(HostHandle file, std::string_view bytes) override;
  HostResult Append(const WriteTarget& target, std::string_view bytes, Durable durable) override;
  HostResult Flush(HostHandle file) override;
  HostResult Close(HostHandle file) override;
  HostResult Rename(const WriteTarget& target, const std::string& tail, FileRole role) override;
  /// Unsupported: seeding takes the exclusive rename.
  HostResult Link(const WriteTarget& target, const std::string& tail) override;
  HostResult RenameExclusive(const WriteTarget& target, const std::string& tail) override;
  HostResult Remove(const WriteTarget& target, const std::string& tail) override;
  void Discard(const WriteTarget& target, const std::string& tail) override;
  bool MayWrite(const WriteTarget& target) override;
  /// Nothing left to do: every move was written through as it was made.
  void FlushFolder(const std::string&, DirectoryLock*) override {}
  unsigned long ProcessId() override;
};

// The host is built before the file system that works through it.
struct WinHostHolder {
  WinHost host;
};

/// The file system on Windows: the one policy over this system's primitives.
class WinFileSystem : private WinHostHolder, public HostFileSystem {
 public:
  WinFileSystem() : HostFileSystem(WinHostHolder::host) {}
  /// The primitives underneath, for a wrapper that counts or fails them.
  WinHost& host() { return WinHostHolder::host; }
};

/// How the bytes a program prints are to be read when they go to a console:
/// the analyzer prints CP437, the viewer UTF-8.
enum class ConsoleText { Cp437, Utf8 };

/// Standard output and error in binary mode, so that a log holds the same
/// bytes as on Linux; to a console, text goes as UTF-16 through
/// WriteConsoleW, leaving the console's code page alone. Standard output is a
/// terminal when it is a console; that decides clearing, tones and pauses.
class WinConsole : public StandardConsole {
 public:
  explicit WinConsole(ConsoleText text);
  ~WinConsole() override;
  WinConsole(const WinConsole&) = delete;
  WinConsole& operator=(const WinConsole&) = delete;

  /// True when standard output is a console.
  bool IsTerminal() const { return isTerminal_; }

  void ClearScreen() override;

 private:
  struct Channel {
    void* handle = nullptr;
    bool isConsole = false;
    std::string pending;  // the start of a UTF-8 character split between writes
  };
  void Write(Stream stream, std::string_view bytes) override;
  ConsoleText text_;
  bool hasVirtualTerminal_ = false;
  unsigned long savedMode_ = 0;
  Channel out_;
  Channel err_;
};

class WinClock : public Clock {
 public:
  ClockReading Now() override;
  std::int64_t Seconds() override;
};

/// LockFileEx on the lock file kst3x.lck in the directory (a folder handle
/// cannot be locked), created when missing and never deleted; a lock held by
/// another run is tried again with a short backoff until the limit.
class WinLocker : public Locker {
 public:
  LockResult LockDirectory(const std::string& path, std::chrono::milliseconds limit) override;
};

}  // namespace kst3x
