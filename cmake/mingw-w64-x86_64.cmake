# Cross-compiles kst3x for 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# has std::thread); the tests then run through wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KST3X_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KST3X_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KST3X_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KST3X_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KST3X_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One .exe that imports only system DLLs: the C++ runtime and winpthreads linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
