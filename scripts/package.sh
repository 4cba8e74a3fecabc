#!/usr/bin/env bash
# Builds both packages from this checkout: the Debian package from the
# default preset (build/packages/kst3x_VERSION_amd64.deb) and the Windows zip
# from the windows preset (build-windows/packages/kst3x-VERSION-win64.zip).
# SOURCE_DATE_EPOCH, the last commit's time unless set, stands for every
# date and time in them, so two checkouts of one commit give the same bytes.
# Installs what it needs when it is missing: the build tools, the cross
# compiler and the packaging tools.
set -eu
cd "$(dirname "$0")/.."
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
# Time zone and language of the build machine stay out of the packages too.
export TZ=UTC LC_ALL=C.UTF-8
jobs=${KST3X_JOBS:-8}

scripts/install-deps.sh
scripts/install-windows-tools.sh
scripts/install-package-tools.sh
for preset in default windows; do
  dir=build
  texts=kst3x-package-files
  [ "$preset" = default ] || { dir=build-$preset; texts=kst3x-texts; }
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs" --target kst3x kst3x-view "$texts"
  rm -rf "$dir/packages"
  (cd "$dir" && cpack)
done
ls build/packages/*.deb build-windows/packages/*.zip
