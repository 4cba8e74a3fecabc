#!/usr/bin/env bash
# Installs what building and testing kst3x needs on Debian, when it is missing.
set -eu
# shellcheck source=scripts/lib-install.sh
. "$(dirname "$0")/lib-install.sh"
InstallMissing -- cmake g++ ninja-build make libgtest-dev libgmock-dev googletest clang \
  libclang-rt-14-dev clang-format man-db libbenchmark-dev librapidcheck-dev
