#!/usr/bin/env bash
# Installs on Debian, when missing, the tools that only some tests use:
# strace, which the crash and I/O-error tests of the real binary drive, and
# python3-pyte, the terminal emulator the ANSI twin test draws with (they are
# skipped without them).
set -eu
packages="strace python3-pyte"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq $missing
