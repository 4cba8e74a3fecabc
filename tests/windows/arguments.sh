#!/usr/bin/env bash
# Both programs read their wide command line as CP437 and refuse, under their
# own names, an argument with a character code page 437 lacks.
set -u
. "$(dirname "$0")/../scripts/lib.sh"
build=$1
[ -d "$build/wineprefix/dosdevices" ] || skip "no wine prefix in $build yet"
make_scratch
export LC_ALL=C.UTF-8

refused() {  # PROGRAM STATUS: runs it with an argument holding a euro sign
  (cd "$scratch" && "$build/wine/run" "$build/$1.exe" "a€b" >"$scratch/out" 2>"$scratch/err")
  local status=$?
  [ "$status" = "$2" ] || fail "$1 ended with $status, not $2: $(cat "$scratch/err")"
  local want="$1: Argument has a character outside code page 437: a?b"
  grep -qxF "$want"$'\r' "$scratch/err" || grep -qxF "$want" "$scratch/err" ||
    fail "$1 said: $(cat "$scratch/err")"
  [ -s "$scratch/out" ] && fail "$1 printed: $(cat "$scratch/out")"
  return 0
}
refused kst3x 255
refused kst3x-view 2
echo ok
