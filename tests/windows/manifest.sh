#!/usr/bin/env bash
# kst3x.exe and kst3x-view.exe carry one manifest, which declares them able to
# take paths longer than MAX_PATH and asks for no elevation.
set -u
build=$1
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || { echo "SKIP: $objdump is not installed"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
for exe in kst3x.exe kst3x-view.exe; do
  # The resource section as text: one RT_MANIFEST (type 0x18) entry.
  "$objdump" -p "$build/$exe" | grep -c 'Entry: ID: 0x000018' | grep -qx 1 ||
    fail "$exe: not one manifest resource"
  manifest=$(LC_ALL=C grep -ao '<assembly.*' "$build/$exe" | head -n 1)
  LC_ALL=C grep -aq '<ws2:longPathAware>true</ws2:longPathAware>' "$build/$exe" ||
    fail "$exe: the manifest does not declare long paths: $manifest"
  LC_ALL=C grep -aq 'requestedExecutionLevel level="asInvoker"' "$build/$exe" ||
    fail "$exe: the manifest asks for elevation"
done
echo ok
