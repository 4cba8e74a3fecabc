// Text and paths between kst3x's CP437 bytes and the UTF-16 of the Windows
// API. Both directions use the fixed code page 437 table, never the machine's
// OEM or ANSI code page, so a name in the settings means the same file it
// means to the Linux build, whatever the machine's language.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace kst3x {

/// `bytes` as UTF-16: bytes below 0x80 unchanged, the others as code page 437
/// draws them.
std::wstring Cp437ToWide(std::string_view bytes);

/// `text` as CP437 bytes; nullopt when it holds a character code page 437
/// lacks (or one of its control glyphs, which name no character there).
std::optional<std::string> WideToCp437(std::wstring_view text);

/// `text` as CP437 with every character it lacks shown as "?", for messages.
std::string WideToCp437Shown(std::wstring_view text);

/// The reason given for a command-line argument with a character code page
/// 437 lacks; the argument follows, each such character shown as "?".
inline constexpr const char* kArgumentNotCp437 = "Argument has a character outside code page 437";

/// `argv[1]` to `argv[argc - 1]` of a wmain as CP437. Nullopt when one of
/// them holds a character code page 437 lacks, after printing
/// "PROGRAM: " kArgumentNotCp437 ": " and that argument to `console`.
std::optional<std::vector<std::string>> Cp437Arguments(int argc, wchar_t** argv,
                                                       std::string_view program, Console& console);

/// UTF-8 bytes as UTF-16; a malformed sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view bytes);

/// A path as kst3x spells it, in the form the Windows API takes: "/" turned
/// into "\", runs of separators made one, except that a path beginning with
/// two separators keeps them when a server and a share follow ("\\srv\share");
/// "\\ksttimes.txt" (a data folder of "\" with its "\" appended) is the root's
/// file. Device paths ("\\.\", "\\?\") are passed on as written.
std::wstring WindowsPath(std::string_view path);

/// `path` in the "\\?\" form (its full path, "\\?\UNC\" for a network
/// path) when it, or a temporary's name beside it, could pass MAX_PATH: the
/// Windows API refuses longer paths in the usual form unless the system
/// allows long paths and the program says it may take them (its manifest).
/// A shorter path or a device path is returned as it is.
std::wstring LongPathForm(const std::wstring& path);

}  // namespace kst3x
