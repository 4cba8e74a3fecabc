#!/usr/bin/env bash
# Runs the bundled example board: copies it to a scratch folder with ANSI
# twins asked for, runs one call per drop file in example/callers, then
# shows what was written.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bin=${KST3X:-$top/build/kst3x}
board=${1:-$(mktemp -d)/board}
mkdir -p "$board"
cp -R "$top/example/." "$board/"
cd "$board"
printf 'Formats = ans\r\n' >>kst3x.cfg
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
  if [ -f bulletins/TOP10.ANS ]; then
    echo
    echo "=== the ANSI twin of the Top 10 Callers, as an ANSI host shows it"
    "$view" bulletins/TOP10.ANS
  fi
fi
