// What both programs say of themselves with --version: their name and the
// version the build was made from, and the licence they are given under.
#pragma once

#include <string>
#include <string_view>

namespace kst3x {

/// The version of this build, "2.1".
std::string_view Version();

/// The lines of --version, without the last line end: "PROGRAM VERSION" and
/// the licence line.
std::string VersionText(std::string_view program);

}  // namespace kst3x
