#!/usr/bin/env bash
# Runs the bundled example board: copies it to a scratch folder, runs one
# call per drop file in example/callers, then shows what was written.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${KST3X:-$top/build/kst3x}
board=${1:-$(mktemp -d)/board}
mkdir -p "$board"
cp -R "$top/example/." "$board/"
cd "$board"
for drop in callers/*.sys; do
  echo "=== call from $(sed -n 10p "$drop" | tr -d '\r')"
  cp "$drop" node/DOOR.SYS
  "$bin"
done
echo
echo "=== files written in $board"
ls -l data bulletins
view=$(dirname "$bin")/kst3x-view
if [ -x "$view" ]; then
  echo
  "$view" bulletins/*.BBS
fi
