#!/usr/bin/env bash
# Installs, when missing, what CI checks the packages with: lintian for the
# Debian package, unzip for the Windows zip, and git, which clones the
# checkout twice to build the packages again.
set -eu
# shellcheck source=scripts/lib-install.sh
. "$(dirname "$0")/lib-install.sh"
InstallMissing --no-install-recommends -- lintian unzip git
