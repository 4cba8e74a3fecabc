#!/usr/bin/env bash
# Installs, when missing, what building the packages needs beyond the build
# tools: dpkg-dev (dpkg-shlibdeps finds the Debian package's dependencies)
# and zip (the Windows zip is written with its entries sorted).
set -eu
# shellcheck source=scripts/lib-install.sh
. "$(dirname "$0")/lib-install.sh"
InstallMissing --no-install-recommends -- dpkg-dev zip
