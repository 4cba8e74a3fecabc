#!/usr/bin/env bash
# Installs what the web-page screenshot test needs on Debian, when it is
# missing: a headless browser, the font the pages name first, and an image
# library to read the screenshot. The test skips where these are absent.
set -eu
# shellcheck source=scripts/lib-install.sh
. "$(dirname "$0")/lib-install.sh"
InstallMissing --no-install-recommends -- chromium fonts-dejavu-core python3-pil
