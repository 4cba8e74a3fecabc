#include "base/version.h"

// The build gives the version from the one place it is set (the project's
// CMake version).
#ifndef KST3X_VERSION
#define KST3X_VERSION "unknown"
#endif

namespace kst3x {

std::string_view Version() {
  return KST3X_VERSION;
}

std::string VersionText(std::string_view program) {
  return std::string(program) + " " + std::string(Version()) +
         "\nCopyright (c) the kst3x authors. Licensed under the MIT License; no warranty.";
}

}  // namespace kst3x
