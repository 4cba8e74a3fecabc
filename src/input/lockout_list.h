// The lock-out list "KST3X.LST": callers who are never ranked.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_folder.h"
#include "input/host_options.h"
#include "platform/platform.h"

namespace kst3x {

inline constexpr std::size_t kLockoutMax = 50;

/// Up to 50 entries in file order, trailing spaces removed, a to z upper-cased.
/// An entry longer than a name (25) can never match and is held as its first 26 bytes.
struct LockoutList {
  std::vector<std::string> entries;
};

/// Reads `dataDir` + "KST3X.LST" quietly: no list when it, or a folder on its
/// way, does not exist. With `text` UTF-8, a line of well-formed UTF-8 is
/// turned into CP437 first. Throws Failure naming the list when it cannot be
/// opened for any other reason, or cannot be read.
std::optional<LockoutList> ReadLockoutList(const std::string& dataDir, FileReader& files,
                                           DropFileText text = DropFileText::Cp437);

/// Reads `dataDir` + "KST3X.LST". A missing list is announced on the console
/// with tones and a pause, and gives an empty list. Throws Failure as
/// ReadLockoutList does.
LockoutList LoadLockoutList(const std::string& dataDir, const Platform& platform,
                            DropFileText text = DropFileText::Cp437);

/// Whether the caller's 25-character `name` field matches an entry.
bool IsLockedOut(std::string_view name, const LockoutList& list);

}  // namespace kst3x
