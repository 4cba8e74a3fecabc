#!/usr/bin/env bash
# Installs the MinGW-w64 cross compiler (posix thread model, for std::thread) and wine, which the
# windows preset needs to build kst3x.exe and run its tests, when they are missing.
set -eu
# shellcheck source=scripts/lib-install.sh
. "$(dirname "$0")/lib-install.sh"
InstallMissing --no-install-recommends -- g++-mingw-w64-x86-64-posix wine wine64 googletest cmake ninja-build
