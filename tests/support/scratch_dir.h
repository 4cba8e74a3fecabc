// A scratch folder on the real file system for the tests that need one.
#pragma once

#include <string>

namespace kst3x {

/// Makes a fresh folder "kst3x-TAG-XXXXXX" in $TMPDIR (else /tmp) and
/// returns its path; aborts the test program when none can be made. On
/// Windows the folder is made in the current folder and its path is relative,
/// so that the fake, which refuses drive letters, takes it too.
std::string MakeScratchDir(const std::string& tag);

/// Removes `path` and everything in it, giving its owner access to each
/// folder first, so that a test that took it away leaves nothing behind.
void RemoveScratchDir(const std::string& path);

}  // namespace kst3x
