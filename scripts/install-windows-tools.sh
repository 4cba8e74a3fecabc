#!/usr/bin/env bash
# Installs the MinGW-w64 cross compiler (posix thread model, for std::thread) and wine, which the
# windows preset needs to build kst3x.exe and run its tests, when they are missing.
set -eu
packages="g++-mingw-w64-x86-64-posix wine wine64 googletest cmake ninja-build"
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
$sudo apt-get install -y -qq --no-install-recommends $missing
