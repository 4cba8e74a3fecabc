#!/usr/bin/env bash
# Installs what building and testing kst3x needs on Debian, when it is missing.
set -eu
packages="cmake g++ ninja-build make libgtest-dev libgmock-dev googletest clang libclang-rt-14-dev man-db libbenchmark-dev"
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
