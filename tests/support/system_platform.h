// The platform of the system the tests run on, for the tests that need the
// real lock or real files.
#pragma once

#ifdef _WIN32
#include "platform/win_platform.h"
#else
#include "platform/posix_platform.h"
#endif

namespace kst3x {

#ifdef _WIN32
using SystemFileSystem = WinFileSystem;
using SystemLocker = WinLocker;
#else
using SystemFileSystem = PosixFileSystem;
using SystemLocker = PosixLocker;
#endif

}  // namespace kst3x
