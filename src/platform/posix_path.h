// How a path spelled the DOS way ("DATA\KSTCALLS.TXT") finds its file on a
// POSIX file system: "\" separates like "/", and a component that does not
// exist as spelled matches an entry of its directory that differs only in the
// case of the letters a to z, as DOS names do.
#pragma once

#include <string>

namespace kst3x {

/// The host path for `dosPath`. Components that match no entry stay as
/// spelled, so opening the result then fails with "not found". Among several
/// entries that differ only in case, an exact match wins, else the first in
/// byte order.
std::string ResolveHostPath(const std::string& dosPath);

}  // namespace kst3x
