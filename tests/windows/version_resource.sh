#!/usr/bin/env bash
# kst3x.exe and kst3x-view.exe say in their file properties what they are:
# product kst3x, the project's version as file and product version, the
# licence; and their headers hold no link time, so a rebuild is the same file.
set -u
build=$1
top=$2
. "$top/tests/scripts/lib.sh"
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || skip "$objdump is not installed"
version=$(project_version "$top")
for exe in kst3x.exe kst3x-view.exe; do
  # The string table is UTF-16: each name is followed by its value.
  strings=$(strings -n 3 -el "$build/$exe")
  value() { echo "$strings" | grep -A1 -x "$1" | sed -n 2p; }
  [ "$(value ProductName)" = kst3x ] || fail "$exe: ProductName $(value ProductName)"
  [ "$(value FileVersion)" = "$version" ] || fail "$exe: FileVersion $(value FileVersion)"
  [ "$(value ProductVersion)" = "$version" ] || fail "$exe: ProductVersion $(value ProductVersion)"
  [ "$(value OriginalFilename)" = "$exe" ] || fail "$exe: OriginalFilename"
  value LegalCopyright | grep -q 'MIT License' || fail "$exe: LegalCopyright $(value LegalCopyright)"
  TZ=UTC "$objdump" -p "$build/$exe" | grep -q '^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970' ||
    fail "$exe: a link time in the header: $("$objdump" -p "$build/$exe" | grep Time/Date)"
done
echo ok
