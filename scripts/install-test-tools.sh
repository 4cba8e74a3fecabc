#!/usr/bin/env bash
# Installs on Debian, when missing, the tools that only some tests use:
# strace, which the crash and I/O-error tests of the real binary drive, and
# python3-pyte, the terminal emulator the ANSI twin test draws with, and
# faketime, which freezes the clock for the Windows build's comparison with
# the Linux build (they are skipped without them).
set -eu
# shellcheck source=scripts/lib-install.sh
. "$(dirname "$0")/lib-install.sh"
InstallMissing -- strace python3-pyte faketime
