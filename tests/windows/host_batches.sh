#!/usr/bin/env bash
# Each Windows host's LOGOFF.BAT with its settings, run by wine's cmd on a
# board on drive D: with the host's codes given as the hook gives them:
# counts the caller, and reports a failed run in the node's log.
set -u
. "$(dirname "$0")/../scripts/lib.sh"
build=$1
top=$2
prefix=$build/wineprefix
[ -d "$prefix/dosdevices" ] || skip "no wine prefix in $build yet"
make_scratch
trap 'rm -f "$prefix/dosdevices/d:"; rm -rf "$scratch"' EXIT
ln -sfn "$scratch" "$prefix/dosdevices/d:"

# Host $1, its drop-file folder $2 under D:, the batch file's two arguments $3 and $4.
run_host() {
  local host=$1 dropDir=$2 node=$3 drop=$4 examples=$top/example/hosts/$1/windows
  rm -rf "${scratch:?}"/*
  mkdir -p "$scratch/KST3X/DATA" "$scratch/KST3X/NODE1" "$scratch/$dropDir"
  cp "$build/kst3x.exe" "$examples/LOGOFF.BAT" "$scratch/KST3X/"
  cp "$examples/kst3x.cfg" "$scratch/KST3X/NODE1/"
  : >"$scratch/KST3X/DATA/KST3X.LST"
  local bulletins
  bulletins=$(sed -n 4p "$examples/kst3x.cfg" | sed 's/ *;.*//; s/^D://; s/\\[^\\]*$//; s/\\/\//g')
  mkdir -p "$scratch$bulletins"
  cp "$top/example/callers/1-john-smith.sys" "$scratch/$dropDir/DOOR.SYS"
  (cd "$scratch" && "$build/wine/run" cmd /c "D:\\KST3X\\LOGOFF.BAT $node $drop" >/dev/null 2>&1)
  local log=$scratch/KST3X/NODE1/KST3X.LOG
  grep -q 'TARVINE! Caller Statistics Analyzer' "$log" || fail "$host: no banner: $(cat "$log")"
  grep -q 'kst3x failed' "$log" && fail "$host: the run failed: $(cat "$log")"
  grep -q '^JOHN SMITH' "$scratch/KST3X/DATA/kstcalls.txt" || fail "$host: the caller was not counted"
  # A failing run, for another caller, is reported with its status.
  rm -rf "$scratch$bulletins"
  cp "$top/example/callers/2-mary-jones.sys" "$scratch/$dropDir/DOOR.SYS"
  (cd "$scratch" && "$build/wine/run" cmd /c "D:\\KST3X\\LOGOFF.BAT $node $drop" >/dev/null 2>&1)
  grep -q 'kst3x failed with status 255, see the line above' "$log" ||
    fail "$host: failure not reported: $(cat "$log")"
}

run_host synchronet SBBS/NODE1 1 'D:\SBBS\NODE1\DOOR.SYS'
run_host mystic MYSTIC/TEMP1 1 'D:\MYSTIC\TEMP1\'
run_host wwiv WWIV/E/1/TEMP 1 'D:\WWIV\E\1\TEMP\DOOR.SYS'
echo ok
