#!/usr/bin/env bash
# Drop files that must not be counted, on the real binary: with
# "SameDropFile = skip" two nodes' runs over one drop file at once count it
# once, while each node's own drop file counts; "DropFileAge" refuses an old
# drop file; and a DOS board's settings with drive letters run under a folder
# given by a "Drive" line.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
make_scratch

# kst3x.cfg of a node folder of the shared board in $scratch/board: data in
# ../data, the drop file in $1, then option lines $2...
node_settings() {
  local drop=$1
  shift
  printf '%s\r\n' YES ../data "$drop" ../bull/a ../bull/b ../bull/c ../bull/d ../bull/e ../bull/f \
    x y "$@"
}

new_board() {
  rm -rf "$scratch/board" && mkdir -p "$scratch/board" && cd "$scratch/board" || exit 1
  mkdir -p data bull node1/node node2/node || fail "cannot make the board"
  : >data/KST3X.LST
  drop_file "JOHN SMITH" 1 >node1/node/DOOR.SYS
  drop_file "MARY JONES" 2 | sed '14s/.*/SECRET-PASSWORD\r/' >node2/node/DOOR.SYS
}

calls_in_chart() {
  tr -d '\r' <data/ksttimes.txt | head -8 | awk '{ n += $1 } END { print n + 0 }'
}

# Two nodes naming node 1's drop file, started together, several times over:
# one run counts it, the other ends as planned, having counted nothing.
for round in 1 2 3 4 5; do
  new_board
  for node in 1 2; do node_settings ../node1/node "SameDropFile = skip" >node$node/kst3x.cfg; done
  (cd node1 && exec "$bin" >out.txt 2>err.txt) &
  first=$!
  (cd node2 && exec "$bin" >out.txt 2>err.txt) &
  second=$!
  wait $first || fail "round $round, node 1: status $?: $(cat node1/err.txt)"
  wait $second || fail "round $round, node 2: status $?: $(cat node2/err.txt)"
  [ "$(calls_in_chart)" = 1 ] || fail "round $round: $(calls_in_chart) calls counted in the chart"
  [ "$(grep -c 'JOHN SMITH' data/kstlst10.txt)" = 1 ] || fail "round $round: last ten callers"
  skipped=$(cat node1/out.txt node2/out.txt | grep -c '^Drop file already counted: \.\./node1/node\\door\.sys$')
  [ "$skipped" = 1 ] || fail "round $round: $skipped runs said the drop file was counted"
  [ "$(wc -l <data/kstdrop.txt)" = 1 ] || fail "round $round: kstdrop.txt: $(cat data/kstdrop.txt)"
done

# Each node's own drop file, both spelled "node" in the node's folder, counts;
# a rerun of either counts nothing.
new_board
for node in 1 2; do node_settings node "SameDropFile = skip" >node$node/kst3x.cfg; done
for node in 1 2 1 2; do (cd node$node && "$bin" >out.txt 2>err.txt) || fail "node $node: $?"; done
[ "$(calls_in_chart)" = 2 ] || fail "own drop files: $(calls_in_chart) calls in the chart"
grep -q 'MARY JONES' data/kstlst10.txt || fail "node 2's caller is not in the last ten"
[ "$(wc -l <data/kstdrop.txt)" = 2 ] || fail "kstdrop.txt: $(cat data/kstdrop.txt)"
grep -q "^Drop file already counted: node\\\\door.sys$" node2/out.txt || fail "rerun: $(cat node2/out.txt)"
grep -q "$(printf '%s' "$scratch/board/node2/node/DOOR.SYS" | sed 's/[.[\*^$]/\\&/g')" data/kstdrop.txt ||
  fail "kstdrop.txt does not name node 2's drop file: $(cat data/kstdrop.txt)"
grep -q 'PASSWORD' data/kstdrop.txt && fail "a password in kstdrop.txt"
grep -q 'SECRET-PASSWORD' node2/node/DOOR.SYS || fail "the test's drop file has no password"

# An old drop file is refused and counts nothing; a fresh one counts.
new_board
node_settings node "DropFileAge = 30" >node1/kst3x.cfg
touch -d '2 hours ago' node1/node/DOOR.SYS
(cd node1 && "$bin" >out.txt 2>err.txt) || fail "old drop file: status $?: $(cat node1/err.txt)"
grep -qx 'Drop file is 1[12][0-9] minutes old: node\\door.sys' node1/out.txt ||
  fail "old drop file: $(cat node1/out.txt)"
[ ! -e data/ksttimes.txt ] || fail "an old drop file was counted"
touch node1/node/DOOR.SYS
(cd node1 && "$bin" >out.txt 2>err.txt) || fail "fresh drop file: status $?: $(cat node1/err.txt)"
[ "$(calls_in_chart)" = 1 ] || fail "a fresh drop file was not counted"

# A DOS board: its kst3x.cfg unchanged but for a Drive line, run from the
# node's folder under the folder standing in for drive C:, the drop file
# named in the drive-relative DOS form.
drive=$scratch/Drive_C
mkdir -p "$drive/BBS/DATA" "$drive/BBS/NODE1" "$drive/BBS/DISPLAY" || fail "no drive folder"
: >"$drive/BBS/DATA/KST3X.LST"
drop_file "JOHN SMITH" 3 >"$drive/BBS/NODE1/DOOR.SYS"
printf '%s\r\n' YES 'C:\BBS\DATA' 'C:\BBS\NODE1' 'C:\BBS\DISPLAY\TOP10.BBS' 'c:\bbs\display\msgs.bbs' \
  'C:\BBS\DISPLAY\ULS.BBS' 'C:\BBS\DISPLAY\DLS.BBS' 'C:\BBS\DISPLAY\LAST10.BBS' \
  'C:\BBS\DISPLAY\TIMES.BBS' x y "Drive c = $drive" >"$drive/BBS/NODE1/kst3x.cfg"
cd "$drive/BBS/NODE1" || exit 1
"$bin" >out.txt 2>err.txt || fail "drive-letter board: status $?: $(cat err.txt)"
for f in DATA/ksttimes.txt DATA/kstcalls.txt DATA/kstlst10.txt DISPLAY/TOP10.BBS DISPLAY/msgs.bbs \
  DISPLAY/TIMES.BBS; do
  [ -s "$drive/BBS/$f" ] || fail "drive-letter board: no $f"
done
grep -q "Generating $drive/BBS\\\\DISPLAY\\\\TOP10.BBS" out.txt || fail "drive-letter board: $(cat out.txt)"
drop_file "MARY JONES" 4 >"$drive/BBS/NODE1/DOOR.SYS"
"$bin" --drop-file 'c:bbs\node1' >out.txt 2>err.txt || fail "--drop-file c:bbs\\node1: $(cat err.txt)"
grep -q 'MARY JONES' "$drive/BBS/DATA/kstlst10.txt" || fail "--drop-file on drive C: was not read"
echo ok
