#!/usr/bin/env bash
# Installs what the web-page tests in a real browser need, when it is
# missing: on Debian a headless browser, the font the pages name first, an
# image library to read screenshots, and node with npm; from the npm registry
# puppeteer-core, which drives that browser, and axe-core, the accessibility
# check, into a folder outside the source tree (KST3X_NODE_MODULES, by default
# /opt/kst3x-node). The tests skip where these are absent.
set -eu
# shellcheck source=scripts/lib-install.sh
. "$(dirname "$0")/lib-install.sh"
InstallMissing --no-install-recommends -- chromium fonts-dejavu-core python3-pil
# Debian's node and npm only where no node is installed: another build of
# node brings its own npm, which Debian's package would conflict with.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  InstallMissing --no-install-recommends -- nodejs npm
fi
modules=${KST3X_NODE_MODULES:-/opt/kst3x-node}
if [ ! -d "$modules/node_modules/puppeteer-core" ] || [ ! -d "$modules/node_modules/axe-core" ]; then
  sudo=()
  [ "$(id -u)" = 0 ] || sudo=(sudo)
  "${sudo[@]}" mkdir -p "$modules"
  # No browser download: the tests drive the system's chromium.
  PUPPETEER_SKIP_DOWNLOAD=1 "${sudo[@]}" npm install --prefix "$modules" --no-audit --no-fund \
    --no-save puppeteer-core@24 axe-core@4
fi
