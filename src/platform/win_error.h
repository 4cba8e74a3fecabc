// Windows error codes as the reasons the Linux build prints for the same
// fault, so that one table of messages holds for both systems.
#pragma once

#include <string>

namespace kst3x {

/// The reason given when another program holds a file open so that it cannot
/// be replaced.
inline constexpr const char* kFileInUse = "File in use by another program";

/// The reason for Windows error `code` (a GetLastError value).
std::string WindowsReason(unsigned long code);

/// True when `code` means that a file or a folder on its way does not exist.
bool IsMissing(unsigned long code);

}  // namespace kst3x
