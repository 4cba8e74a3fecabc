#!/usr/bin/env bash
# The logoff batch file of docs/hosts.md, with drive letters, run by wine's
# cmd on a board on drive D: counts the caller, and reports a failed run in
# the log, a negative exit code included.
set -u
build=$1
top=$2
prefix=$build/wineprefix
[ -d "$prefix/dosdevices" ] || { echo "SKIP: no wine prefix in $build yet"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -f "$prefix/dosdevices/d:"; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$scratch"/BBS/{DATA,NODE1,DISPLAY,LOGS} "$scratch/KST3X"
cp "$build/kst3x.exe" "$scratch/KST3X/"
cp "$top/example/windows/LOGOFF.BAT" "$scratch/BBS/"
cp "$top/example/windows/kst3x.cfg" "$scratch/BBS/NODE1/"
: >"$scratch/BBS/DATA/KST3X.LST"
cp "$top/example/callers/1-john-smith.sys" "$scratch/BBS/NODE1/DOOR.SYS"
ln -sfn "$scratch" "$prefix/dosdevices/d:"

logoff() { (cd "$scratch" && "$build/wine/run" cmd /c 'D:\BBS\LOGOFF.BAT' >/dev/null 2>&1); }
logoff
log=$scratch/BBS/LOGS/KST3X.LOG
grep -q 'TARVINE! Caller Statistics Analyzer' "$log" || fail "no banner in the log: $(cat "$log")"
grep -q 'kst3x failed' "$log" && fail "the run failed: $(cat "$log")"
grep -q '^JOHN SMITH' "$scratch/BBS/DATA/kstcalls.txt" || fail "the caller was not counted"
for b in TOP10 MSGS ULS DLS LAST10 TIMES; do
  [ -s "$scratch/BBS/DISPLAY/$b.BBS" ] || fail "no $b.BBS"
done
[ -f "$scratch/BBS/DATA/kst3x.lck" ] || fail "no lock file kept in the data folder"
calls=$scratch/BBS/LOGS/CALLS.LOG
grep -q 'node="D:\\BBS\\NODE1" caller="JOHN SMITH" fate="counted"' "$calls" ||
  fail "no line for the call in CALLS.LOG: $(cat "$calls" 2>&1)"

mv "$scratch/BBS/DISPLAY" "$scratch/BBS/GONE"
logoff
grep -q 'kst3x: Path not found: D:\\BBS\\DISPLAY\\TIMES.BBS' "$log" || fail "no reason: $(cat "$log")"
grep -q 'kst3x failed, see the line above' "$log" || fail "failure not reported: $(cat "$log")"

# A crash or Ctrl-C ends the program with a negative code, which the batch
# file's test must report too ("if errorlevel 1" takes it for success).
for code in -1073741819 -1073741510; do
  : >"$log"
  sed 's/^D:\\KST3X\\kst3x\.exe /cmd \/c exit '"$code"' /' "$top/example/windows/LOGOFF.BAT" \
    >"$scratch/BBS/LOGOFF.BAT"
  grep -q "exit $code" "$scratch/BBS/LOGOFF.BAT" || fail "the batch file has no kst3x line to replace"
  logoff
  grep -q 'kst3x failed, see the line above' "$log" || fail "exit code $code not reported"
done
echo ok
