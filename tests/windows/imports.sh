#!/usr/bin/env bash
# kst3x.exe and kst3x-view.exe are whole: they import system DLLs only, so
# copying the one file is installing it.
set -u
build=$1
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || { echo "SKIP: $objdump is not installed"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
system='^(kernel32|msvcrt|advapi32|user32|ntdll|shell32|ole32|ws2_32|bcrypt)\.dll$'
for exe in kst3x.exe kst3x-view.exe; do
  dlls=$("$objdump" -p "$build/$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ -n "$dlls" ] || fail "$exe: no imports found"
  while read -r dll; do
    echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system" || fail "$exe imports $dll"
  done <<<"$dlls"
  echo "$exe:" $dlls
done
echo ok
