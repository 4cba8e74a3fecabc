// What the fuzz harnesses share: a fixed board layout on the fake platform,
// the splitting of one input into the files of a board, and checks that a
// file the analyzer wrote has the shape it must always have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/caller_record.h"
#include "input/settings.h"
#include "support/fake_platform.h"

namespace kst3x::fuzz {

/// Stops the process with `what` on stderr when `ok` is false; libFuzzer
/// then reports the input as a crash.
void Require(bool ok, const char* what);

/// Directories of the board, relative to the fake's current directory.
inline constexpr const char* kDataDir = "data\\";
inline constexpr const char* kNodeDir = "node\\";

/// A good settings file for the board: data in "data", the drop file in
/// "node", bulletins in "bulletins".
std::string BoardSettingsText(std::string_view localCallsFlag = "YES");

/// The settings that BoardSettingsText describes, as the reader gives them.
Settings BoardSettings(std::string_view localCallsFlag = "YES");

/// Creates the board's three directories in `fs`.
void AddBoardDirectories(FakeFileSystem& fs);

/// Places `content` as the drop file, spelled as DOS hosts write it; the
/// reader's lower-case name finds it because the fake resolves case.
void AddDropFile(FakeFileSystem& fs, std::string content);

/// A remote caller's record with its fields at their widths.
CallerRecord SampleCaller(std::string_view callTime);

/// Separates the files of a whole board in one input.
inline constexpr std::string_view kFileSeparator = "====KST3X-FILE====";
/// A part that is exactly this stands for a file that does not exist.
inline constexpr std::string_view kMissingFile = "(missing)";

/// Splits `data` at every kFileSeparator.
std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size);

/// Checks a ranking file as saved: ten lines of 71 bytes, each ended by CR LF.
void RequireRankingFileShape(std::string_view content, const char* name);

/// Checks a call-time file as saved: nine lines ended by CR LF, the first
/// eight number texts (a space or minus sign, the number, a space).
void RequireCallTimeFileShape(std::string_view content);

/// Whether `fs` logged a replacement of `path`, or its creation.
bool WasReplaced(const FakeFileSystem& fs, const std::string& path);
bool WasCreated(const FakeFileSystem& fs, const std::string& path);

/// Whether `fs` logged any replacement or creation at all.
bool WroteAnyFile(const FakeFileSystem& fs);

}  // namespace kst3x::fuzz
