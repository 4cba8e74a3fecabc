// The one way Windows code reaches <windows.h>: without its min/max macros and
// the rarely used parts, and without the ReplaceFile macro that would rename
// FileSystem::ReplaceFile to ReplaceFileW wherever this header is seen.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#undef ReplaceFile
