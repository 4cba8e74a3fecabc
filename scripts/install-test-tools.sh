#!/usr/bin/env bash
# Installs on Debian, when missing, the tools that only some tests use:
# strace, which the crash, I/O-error and flush tests of the real binary drive,
# valgrind, which checks the memory of whole runs, python3-pyte, the terminal
# emulator the ANSI twin test draws with, faketime, which freezes the clock
# for the Windows build's comparison with the Linux build, tzdata, the
# time zones the clock-change test of the system's clock runs in, and
# python3-jsonschema and python3-html5lib, which check kst3x.json against its
# schema and the web pages as an HTML5 parser reads them (they are skipped
# without them).
set -eu
# shellcheck source=scripts/lib-install.sh
. "$(dirname "$0")/lib-install.sh"
InstallMissing -- strace valgrind python3-pyte faketime tzdata python3-jsonschema python3-html5lib
