// The Windows file system in a scratch folder of its own, for the tests that
// hold for every file system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/win_platform.h"
#include "platform/win_windows.h"

namespace kst3x {

class WinWorld {
 public:
  WinWorld() {
    static int made = 0;
    root_ =
        (std::filesystem::temp_directory_path() /
         ("kst3x-test-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++made)))
            .string();
    std::filesystem::create_directories(root_);
  }
  ~WinWorld() {
    // Read-only files stand in the way of removing them.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
      ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  WinWorld(const WinWorld&) = delete;
  WinWorld& operator=(const WinWorld&) = delete;

  FileSystem& fs() { return fs_; }
  /// The scratch folder, spelled with "\" as Windows spells it.
  std::string Root() const { return root_; }
  void AddDirectory(const std::string& path) { std::filesystem::create_directories(path); }
  void AddFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  void SetModified(const std::string& path, std::int64_t seconds) {
    HANDLE h = ::CreateFileW(std::filesystem::path(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    std::uint64_t steps = (static_cast<std::uint64_t>(seconds) + 11644473600ull) * 10000000ull;
    FILETIME ft{static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
    ::SetFileTime(h, nullptr, nullptr, &ft);
    ::CloseHandle(h);
  }
  /// Sets or clears a file's read-only flag. A folder's flag keeps no file
  /// out on Windows, where access lists decide, so a folder is left alone.
  void SetReadOnly(const std::string& path, bool readOnly) {
    if (std::filesystem::is_directory(path)) return;
    std::wstring wide = std::filesystem::path(path).wstring();
    ::SetFileAttributesW(wide.c_str(), readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
  }
  /// The names in directory `path`, spelled as stored.
  std::set<std::string> Entries(const std::string& path) const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::string root_;
  WinFileSystem fs_;
};

}  // namespace kst3x
