#!/usr/bin/env bash
# Installs what the web-page screenshot test needs on Debian, when it is
# missing: a headless browser, the font the pages name first, and an image
# library to read the screenshot. The test skips where these are absent.
set -eu
packages="chromium fonts-dejavu-core python3-pil"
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
