// The host primitives on Windows, for the one replacement and seeding policy
// (host_file_system.cpp). A temporary is moved over its file with
// MoveFileExW; msvcrt's rename() cannot do this, as it refuses an existing
// destination.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/failure.h"
#include "platform/win_error.h"
#include "platform/win_platform.h"
#include "platform/win_text.h"
#include "platform/win_windows.h"

namespace kst3x {

namespace {

// How long a file that another program holds open (a node showing the
// bulletin, a virus scanner, a host writing the drop file) is waited for,
// to be replaced or read, and how often it is tried.
constexpr std::chrono::milliseconds kInUseLimit{2000};
constexpr DWORD kInUseRetryMs = 50;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The attributes a replaced file hands on to its successor. The archive bit
// is not among them: new content is set for backup, as any write sets it.
constexpr DWORD kTravellingAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  /// Closes the handle held and holds `h` instead.
  void Reset(HANDLE h) {
    Close();
    h_ = h;
  }
  /// Closes the handle; false when the system reports an error.
  bool Close() {
    if (!Valid()) return true;
    bool ok = ::CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

[[noreturn]] void Fail(DWORD err, const std::string& path) {
  throw Failure(WindowsReason(err), path);
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Where the last name of `path` begins.
std::size_t LastNameAt(const std::wstring& path) {
  std::size_t at = path.size();
  while (at > 0 && !IsSeparator(path[at - 1]) && path[at - 1] != L':') --at;
  return at;
}

// True when the last name of `path` is one of the devices every folder has
// (NUL, CON, PRN, AUX, COMn, LPTn, with or without an extension), or the path
// names a device outright ("\\.\COM10", "\\.\pipe\x").
bool IsDeviceName(const std::wstring& path) {
  if (path.rfind(L"\\\\.\\", 0) == 0) return true;
  std::wstring name = path.substr(LastNameAt(path));
  name = name.substr(0, name.find(L'.'));
  while (!name.empty() && (name.back() == L' ' || name.back() == L':')) name.pop_back();
  for (wchar_t& c : name) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  if (name == L"NUL" || name == L"CON" || name == L"PRN" || name == L"AUX") return true;
  return name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) &&
         name[3] >= L'1' && name[3] <= L'9';
}

// What stands at a path that is to be written.
struct Target {
  enum Kind { Absent, PathMissing, File, Directory, Device, Unknown } kind = Unknown;
  DWORD attributes = 0;
  DWORD error = 0;      // Unknown: why it could not be looked at
  std::wstring onDisk;  // File: the path, its last name spelled as on disk
};

// `path` with its last name as the folder spells it, so that a replaced
// file keeps the name it had.
std::wstring OnDiskSpelling(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return path;
  ::FindClose(search);
  return path.substr(0, LastNameAt(path)) + found.cFileName;
}

Target Inspect(const std::wstring& path) {
  Target t;
  if (IsDeviceName(path)) {
    t.kind = Target::Device;
    return t;
  }
  // Asking for attributes only is not refused by another program's sharing mode.
  Handle h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.Valid()) {
    t.error = ::GetLastError();
    if (t.error == ERROR_FILE_NOT_FOUND) {
      t.kind = Target::Absent;
    } else if (IsMissing(t.error)) {
      t.kind = Target::PathMissing;
    }
    return t;
  }
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) {
    t.kind = Target::Device;
    return t;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h.get(), &info)) {
    t.error = ::GetLastError();
    return t;
  }
  t.attributes = info.dwFileAttributes;
  t.kind = t.attributes & FILE_ATTRIBUTE_DIRECTORY ? Target::Directory : Target::File;
  if (t.kind == Target::File) t.onDisk = OnDiskSpelling(path);
  return t;
}

bool IsInUse(DWORD err) {
  return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION;
}

// Calls `attempt` (which returns 0 or an error) until it succeeds, fails for
// another reason than the file being in use, or the wait is over. Returns 0
// or the error of the last try.
template <typename Attempt>
DWORD WhileInUse(Attempt attempt) {
  const auto deadline = std::chrono::steady_clock::now() + kInUseLimit;
  for (;;) {
    DWORD err = attempt();
    if (!IsInUse(err) || std::chrono::steady_clock::now() >= deadline) return err;
    ::Sleep(kInUseRetryMs);
  }
}

// True when the move onto `dest` failed with `err` because another program
// has it open. A file open in a mode that lets it be removed still cannot be
// replaced, and the move says only "access denied": an open without sharing
// tells, since it is refused while any other program has the file open, in
// whatever mode, and granted when the denial was the access list's.
bool HeldOpenByAnother(const std::wstring& dest, DWORD err) {
  if (IsInUse(err)) return true;
  if (err != ERROR_ACCESS_DENIED) return false;
  Handle probe(::CreateFileW(dest.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return !probe.Valid() && IsInUse(::GetLastError());
}

// Moves `temp` over `dest`, waiting a while for a destination in use.
// Returns 0 or the error of the last try.
DWORD MoveOver(const WinHost::DurableCalls& calls, const std::wstring& temp,
               const std::wstring& dest, FileRole role) {
  DWORD flags = MOVEFILE_REPLACE_EXISTING;
  if (role == FileRole::Statistics) flags |= MOVEFILE_WRITE_THROUGH;
  return WhileInUse([&]() -> DWORD {
    if (calls.move(temp.c_str(), dest.c_str(), flags)) return 0;
    DWORD err = ::GetLastError();
    return HeldOpenByAnother(dest, err) ? ERROR_SHARING_VIOLATION : err;
  });
}

bool DirectoryRefusesNewFile(DWORD err) {
  return err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT;
}

class WinInputFile : public InputFile {
 public:
  WinInputFile(HANDLE h, std::string path) : handle_(h), path_(std::move(path)) {}
  // A part another program has locked is waited for as an open is.
  std::size_t Read(char* buf, std::size_t n) override {
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    DWORD err = WhileInUse([&]() -> DWORD {
      return ::ReadFile(handle_.get(), buf, want, &got, nullptr) ? 0 : ::GetLastError();
    });
    if (err == 0) return got;
    if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;
    Fail(err, path_);
  }
  // Reads at `offset`, then goes back to where Read goes on: a read at an
  // offset moves a synchronous handle's position.
  std::size_t ReadAt(std::uint64_t offset, char* buf, std::size_t n) override {
    LARGE_INTEGER zero{}, here{};
    if (!::SetFilePointerEx(handle_.get(), zero, &here, FILE_CURRENT)) {
      Fail(::GetLastError(), path_);
    }
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    DWORD err = WhileInUse([&]() -> DWORD {
      return ::ReadFile(handle_.get(), buf, want, &got, &at) ? 0 : ::GetLastError();
    });
    ::SetFilePointerEx(handle_.get(), here, nullptr, FILE_BEGIN);
    if (err == 0) return got;
    if (err == ERROR_HANDLE_EOF) return 0;
    Fail(err, path_);
  }

 private:
  Handle handle_;
  std::string path_;
};

OpenResult Unopened(OpenStatus status, std::string reason) {
  OpenResult result;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

// True when the access list of `path` grants this process's user `want`;
// false also when the list cannot be read.
bool Granted(const std::wstring& path, DWORD want) {
  const SECURITY_INFORMATION asked =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  ::GetFileSecurityW(path.c_str(), asked, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<unsigned char> descriptor(size);
  if (!::GetFileSecurityW(path.c_str(), asked, descriptor.data(), size, &size)) return false;
  HANDLE own = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &own)) return false;
  // AccessCheck takes an impersonation token, not the process's own.
  HANDLE token = nullptr;
  BOOL duplicated = ::DuplicateToken(own, SecurityImpersonation, &token);
  ::CloseHandle(own);
  if (!duplicated) return false;
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                          FILE_ALL_ACCESS};
  PRIVILEGE_SET privileges{};
  DWORD privilegesSize = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  BOOL checked = ::AccessCheck(descriptor.data(), token, want, &mapping, &privileges,
                               &privilegesSize, &granted, &allowed);
  ::CloseHandle(token);
  return checked && allowed;
}

// The folder holding the last name of `path` ("." for a bare name).
std::wstring FolderOf(const std::wstring& path) {
  std::size_t at = LastNameAt(path);
  if (at == 0) return L".";
  std::wstring folder = path.substr(0, at);
  // "C:\" and "\" stay whole; "data\" loses its separator.
  if (folder.size() > 1 && IsSeparator(folder.back()) && folder[folder.size() - 2] != L':') {
    folder.pop_back();
  }
  return folder;
}

}  // namespace

WinHost::WinHost() : calls{::FlushFileBuffers, ::MoveFileExW} {}

OpenResult WinHost::Open(const std::string& hostPath, const std::string& path) {
  std::wstring wide = WindowsPath(hostPath);
  // A file another program holds open without letting it be read (a host
  // still writing the drop file) is waited for as a replacement waits.
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD err = WhileInUse([&]() -> DWORD {
    h = ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
  });
  if (h == INVALID_HANDLE_VALUE) {
    if (IsMissing(err)) return Unopened(OpenStatus::NotFound, WindowsReason(err));
    DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return Unopened(OpenStatus::Error, "Is a directory");
    }
    return Unopened(OpenStatus::Error, WindowsReason(err));
  }
  OpenResult result;
  result.status = OpenStatus::Ok;
  result.file = std::make_unique<WinInputFile>(h, path);
  return result;
}

// Only a device is told here: a handle held open to learn a file's index,
// outside the node lock, would make another node's run fail to replace that
// file (Windows replaces no file that is open). Windows takes ".." away by
// name itself, so names compare as the check compares them.
std::string WinHost::Identity(const std::string& path) {
  return IsDeviceName(WindowsPath(path)) ? kSpecialFile : "";
}

FileFacts WinHost::Facts(const std::string& hostPath) {
  FileFacts facts;
  std::wstring wide = WindowsPath(hostPath);
  Handle h(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FILETIME written{};
  wchar_t final[32768];
  DWORD length = 0;
  if (h.Valid() && ::GetFileTime(h.get(), nullptr, nullptr, &written)) {
    length = ::GetFinalPathNameByHandleW(h.get(), final, 32768, FILE_NAME_NORMALIZED);
    // Some systems (wine) give no final name past MAX_PATH: the full path
    // the file was opened by, in its one "\\?\" form, names it then.
    if ((length == 0 || length >= 32768) && wide.rfind(L"\\\\?\\", 0) == 0 && wide.size() < 32768) {
      length = static_cast<DWORD>(wide.copy(final, wide.size()));
    }
  }
  if (length == 0 || length >= 32768) {
    DWORD err = ::GetLastError();
    facts.status = IsMissing(err) ? OpenStatus::NotFound : OpenStatus::Error;
    facts.reason = WindowsReason(err);
    return facts;
  }
  // FILETIME counts 100 ns steps from 1601; the seam counts seconds from 1970.
  std::uint64_t steps = (std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime;
  facts.status = OpenStatus::Ok;
  facts.modified = static_cast<std::int64_t>(steps / 10000000) - 11644473600;
  facts.where = WideToCp437Shown(std::wstring_view(final, length));
  return facts;
}

HostEntry WinHost::Examine(const std::string& hostPath) {
  HostEntry entry;
  DWORD attributes = ::GetFileAttributesW(WindowsPath(hostPath).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD err = ::GetLastError();
    if (err == ERROR_DIRECTORY) {
      entry.kind = HostEntry::NotADirectory;
    } else if (IsMissing(err)) {
      entry.kind = HostEntry::Missing;
    } else {
      entry.kind = HostEntry::Error;
      entry.reason = WindowsReason(err);
    }
    return entry;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    entry.kind = HostEntry::Link;
  } else {
    entry.kind = attributes & FILE_ATTRIBUTE_DIRECTORY ? HostEntry::Directory : HostEntry::File;
  }
  return entry;
}

HostListing WinHost::List(const std::string& hostDir) {
  HostListing listing;
  std::wstring pattern = WindowsPath(hostDir.empty() ? "." : hostDir) + L"\\*";
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD err = ::GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) return listing;  // an empty drive root
    listing.status = IsMissing(err) ? HostListing::Missing : HostListing::Error;
    listing.reason = WindowsReason(err);
    return listing;
  }
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") listing.names.push_back(WideToCp437Shown(name));
  } while (::FindNextFileW(search, &found));
  DWORD err = ::GetLastError();
  ::FindClose(search);
  if (err != ERROR_NO_MORE_FILES) {
    listing.status = HostListing::Error;
    listing.reason = WindowsReason(err);
  }
  return listing;
}

Resolution WinHost::Locate(const std::string& path) {
  Resolution r;
  r.hostPath = path;
  Target target = Inspect(WindowsPath(path));
  switch (target.kind) {
    case Target::Absent:
      r.kind = Resolution::FileMissing;
      break;
    case Target::PathMissing:
      r.kind = Resolution::PathMissing;
      break;
    case Target::Unknown:
      r.kind = Resolution::Unusable;
      r.reason = WindowsReason(target.error);
      break;
    case Target::File:
    case Target::Directory:
    case Target::Device:
      r.kind = Resolution::Found;
      break;
  }
  return r;
}

HostAccess WinHost::Access(const std::string& hostPath) {
  HostAccess access;
  std::wstring wide = WindowsPath(hostPath);
  Target target = Inspect(wide);
  access.folderWritable = (target.kind == Target::Absent || target.kind == Target::File) &&
                          Granted(FolderOf(wide), FILE_ADD_FILE);
  switch (target.kind) {
    case Target::Device:
      access.kind = HostAccess::Special;
      access.fileWritable = true;
      break;
    case Target::Directory:
      access.kind = HostAccess::Directory;
      break;
    case Target::File:
      access.kind = HostAccess::File;
      access.fileWritable =
          !(target.attributes & FILE_ATTRIBUTE_READONLY) && Granted(wide, FILE_WRITE_DATA);
      break;
    case Target::Absent:
    case Target::PathMissing:
    case Target::Unknown:
      break;
  }
  return access;
}

namespace {

HANDLE Native(HostHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

HostResult Done() {
  return {};
}

HostResult Failed(DWORD err) {
  return {HostResult::Failed, WindowsReason(err)};
}

}  // namespace

HostResult WinHost::Append(const WriteTarget& target, std::string_view bytes, Durable durable) {
  // FILE_APPEND_DATA alone: every write lands at the end, as one.
  HANDLE h = ::CreateFileW(target.native.c_str(), FILE_APPEND_DATA,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Failed(::GetLastError());
  DWORD put = 0;
  BOOL ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  // The line is on the disk before the run goes on to count the call elsewhere.
  if (ok && durable == Durable::Yes) ok = ::FlushFileBuffers(h);
  DWORD err = ::GetLastError();
  ::CloseHandle(h);
  return ok ? HostResult{} : Failed(err);
}

// The program path as Windows finds it; what stands there, and the name as
// the folder spells it, so that a replaced file keeps the name it had.
WriteTarget WinHost::FindWriteTarget(const std::string& hostPath, const std::string& path) {
  std::wstring wide = WindowsPath(hostPath);
  Target found = Inspect(wide);
  WriteTarget target;
  target.name = hostPath;
  target.native = wide;
  switch (found.kind) {
    case Target::PathMissing:
      throw Failure(kPathNotFound, path);
    case Target::Unknown:
      Fail(found.error, path);
    case Target::Directory:
      target.kind = WriteTarget::Directory;
      break;
    case Target::Device:
      target.kind = WriteTarget::Special;
      break;
    case Target::File:
      target.kind = WriteTarget::File;
      target.native = found.onDisk;
      break;
    case Target::Absent:
      break;
  }
  target.attributes = found.attributes;
  return target;
}

HostResult WinHost::Create(const WriteTarget& target, const std::string& tail, std::uint32_t,
                           HostHandle& file) {
  std::wstring name = target.native + Cp437ToWide(tail);
  // No sharing: no other run can open or remove it while it is written.
  HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  file = reinterpret_cast<HostHandle>(h);
  if (h != INVALID_HANDLE_VALUE) return Done();
  DWORD err = ::GetLastError();
  file = kNoHandle;
  // A leftover another program holds is as much in the way as one that exists.
  if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS || err == ERROR_SHARING_VIOLATION) {
    return {HostResult::Exists, WindowsReason(err)};
  }
  if (DirectoryRefusesNewFile(err)) return {HostResult::Refused, WindowsReason(err)};
  return Failed(err);
}

HostResult WinHost::OpenInPlace(const WriteTarget& target, HostHandle& file) {
  HANDLE h = ::CreateFileW(target.native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  file = kNoHandle;
  if (h == INVALID_HANDLE_VALUE) return Failed(::GetLastError());
  // A disk file is cut to the new length; a device has none.
  if (::GetFileType(h) == FILE_TYPE_DISK && !::SetEndOfFile(h)) {
    DWORD err = ::GetLastError();
    ::CloseHandle(h);
    return Failed(err);
  }
  file = reinterpret_cast<HostHandle>(h);
  return Done();
}

// Attributes travel at the rename, after the temporary is closed.
HostResult WinHost::KeepOwner(HostHandle, const WriteTarget&) {
  return Done();
}

HostResult WinHost::Write(HostHandle file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD put = 0;
    if (!::WriteFile(Native(file), bytes.data(), chunk, &put, nullptr)) {
      return Failed(::GetLastError());
    }
    bytes.remove_prefix(put);
  }
  return Done();
}

HostResult WinHost::Flush(HostHandle file) {
  return calls.flush(Native(file)) ? Done() : Failed(::GetLastError());
}

HostResult WinHost::Close(HostHandle file) {
  return ::CloseHandle(Native(file)) ? Done() : Failed(::GetLastError());
}

// The travelling attributes go on the temporary; a read-only file is
// replaced as on Linux, where only the folder decides: the flag comes off for
// the move and goes on the new file.
HostResult WinHost::Rename(const WriteTarget& target, const std::string& tail, FileRole role) {
  const std::wstring temp = target.native + Cp437ToWide(tail);
  const std::wstring& dest = target.native;
  bool existed = target.kind == WriteTarget::File;
  DWORD kept = target.attributes & kTravellingAttributes;
  if (kept != 0 && !::SetFileAttributesW(temp.c_str(), kept | FILE_ATTRIBUTE_ARCHIVE)) {
    return Failed(::GetLastError());
  }
  bool readOnly = existed && (target.attributes & FILE_ATTRIBUTE_READONLY);
  if (readOnly &&
      !::SetFileAttributesW(dest.c_str(), target.attributes & ~FILE_ATTRIBUTE_READONLY)) {
    return Failed(::GetLastError());
  }
  DWORD err = MoveOver(calls, temp, dest, role);
  if (err != 0) {
    if (readOnly) ::SetFileAttributesW(dest.c_str(), target.attributes);
    return Failed(err);
  }
  if (readOnly) {
    ::SetFileAttributesW(dest.c_str(), kept | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  }
  return Done();
}

HostResult WinHost::Link(const WriteTarget&, const std::string&) {
  return {HostResult::Unsupported, WindowsReason(ERROR_NOT_SUPPORTED)};
}

// Without REPLACE_EXISTING a file that appeared meanwhile wins, on FAT too.
HostResult WinHost::RenameExclusive(const WriteTarget& target, const std::string& tail) {
  std::wstring temp = target.native + Cp437ToWide(tail);
  if (calls.move(temp.c_str(), target.native.c_str(), MOVEFILE_WRITE_THROUGH)) return Done();
  DWORD err = ::GetLastError();
  if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) {
    return {HostResult::Exists, WindowsReason(err)};
  }
  return Failed(err);
}

HostResult WinHost::Remove(const WriteTarget& target, const std::string& tail) {
  std::wstring name = target.native + Cp437ToWide(tail);
  return ::DeleteFileW(name.c_str()) ? Done() : Failed(::GetLastError());
}

void WinHost::Discard(const WriteTarget& target, const std::string& tail) {
  ::DeleteFileW((target.native + Cp437ToWide(tail)).c_str());
}

bool WinHost::MayWrite(const WriteTarget& target) {
  return !(target.attributes & FILE_ATTRIBUTE_READONLY);
}

// Windows judges by the account's token and numbers no users: its name alone.
RunIdentity WinHost::RunningAs() {
  RunIdentity identity;
  wchar_t name[257];
  DWORD size = sizeof name / sizeof name[0];
  if (::GetUserNameW(name, &size) && size > 0) {
    identity.user.name = WideToCp437Shown(std::wstring_view(name, size - 1));
  }
  return identity;
}

unsigned long WinHost::ProcessId() {
  return ::GetCurrentProcessId();
}

}  // namespace kst3x
