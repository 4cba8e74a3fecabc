#!/usr/bin/env bash
# The example board's calls through kst3x.exe write the statistics files,
# bulletins and console text that the Linux build writes for the same calls,
# byte for byte once the digits of every "nn-nn-nn" date and "nn:nn:nn" time
# are masked (the two runs read the clock at different moments).
set -u
build=$1
top=$2
linux=$3
[ -x "$linux" ] || { echo "SKIP: no Linux build at $linux to compare with"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

run_board() {
  local dir=$1 drop
  shift
  mkdir -p "$dir" && cp -R "$top/example/." "$dir/"
  for drop in "$top"/example/callers/*.sys; do
    cp "$drop" "$dir/node/DOOR.SYS"
    (cd "$dir" && "$@" >>console.txt 2>&1) || fail "$*: status $? for $(basename "$drop")"
  done
  (cd "$dir" && "$@" /RT >>console.txt 2>&1) || fail "$* /RT: status $?"
}
run_board "$scratch/linux" "$linux"
run_board "$scratch/windows" "$build/wine/kst3x"

mask() { perl -pe 's/[0-9]{2}-[0-9]{2}-[0-9]{2}/##-##-##/g; s/[0-9]{2}:[0-9]{2}:[0-9]{2}/##:##:##/g' "$1"; }
cd "$scratch/linux" || exit 1
compared=0
for f in console.txt data/* bulletins/*.BBS; do
  [ -f "$scratch/windows/$f" ] || fail "kst3x.exe wrote no $f"
  cmp -s <(mask "$f") <(mask "$scratch/windows/$f") || fail "$f differs"
  compared=$((compared + 1))
done
extra=$(cd "$scratch/windows" && find . -type f ! -name kst3x.lck | while read -r f; do
  [ -e "$scratch/linux/$f" ] || echo "$f"; done)
[ -z "$extra" ] || fail "kst3x.exe wrote more: $extra"
echo "ok: $compared files the same"
