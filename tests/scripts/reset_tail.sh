#!/usr/bin/env bash
# The real binary's /RT switch: which command tails reset the call-time file,
# what a reset writes and prints, and that a failed reset keeps the old file.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
make_scratch
cd "$scratch" || exit 1
make_board
old=$' 5 \r\n 6 \r\n 7 \r\n 8 \r\n 9 \r\n 1 \r\n 2 \r\n 3 \r\n01-01-2020 at 00:00:00\r\n'
stamp='[0-1][0-9]-[0-3][0-9]-[0-9]{4} at [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'

fresh_board() {
  printf '%s' "$old" >data/ksttimes.txt
  printf 'ranking\r\n' >data/kstcalls.txt
  printf 'bulletin\r\n' >bull/f
}

untouched_others() {
  [ "$(cat data/kstcalls.txt)" = $'ranking\r' ] || fail "$1: ranking file touched"
  [ "$(cat bull/f)" = $'bulletin\r' ] || fail "$1: bulletin touched"
}

for tail in "/RT" "/rt" "  /RT" "/RTX"; do
  fresh_board
  "$bin" "$tail" >out.txt 2>err.txt; rc=$?
  [ "$rc" = 0 ] || fail "'$tail': status $rc: $(cat err.txt)"
  [ "$(wc -c <data/ksttimes.txt)" = 64 ] || fail "'$tail': file is $(wc -c <data/ksttimes.txt) bytes"
  head -n 8 data/ksttimes.txt | grep -cx $' 0 \r' | grep -qx 8 || fail "'$tail': counters not zero"
  sed -n 9p data/ksttimes.txt | grep -Eqx "$stamp"$'\r' || fail "'$tail': since-line $(sed -n 9p data/ksttimes.txt)"
  tr -d '\r' <out.txt | grep -qx 'Reset totals in data\\ksttimes.txt to 0 and' || fail "'$tail': first line: $(cat out.txt)"
  tr -d '\r' <out.txt | grep -Eqx "set beginning time to $stamp\\." || fail "'$tail': second line: $(cat out.txt)"
  untouched_others "'$tail'"
done

for tail in "" "/R" "RT" "-RT"; do
  fresh_board
  if [ -z "$tail" ]; then "$bin" >out.txt 2>err.txt; else "$bin" "$tail" >out.txt 2>err.txt; fi
  [ "$(cat data/ksttimes.txt)" = "$(printf '%s' "$old")" ] || fail "'$tail' reset the file"
  grep -q 'Reset totals' out.txt && fail "'$tail' printed the reset lines"
done

# Without a file to replace the reset creates one.
rm data/ksttimes.txt
"$bin" /RT >out.txt 2>err.txt; rc=$?
[ "$rc" = 0 ] || fail "reset without a file: status $rc: $(cat err.txt)"
[ "$(wc -c <data/ksttimes.txt)" = 64 ] || fail "reset without a file: not 64 bytes"

# A call-time "file" that is a non-empty directory cannot be replaced: the
# reset stops, prints neither reset line, and leaves it and the folder as found.
rm data/ksttimes.txt
mkdir data/ksttimes.txt
printf '%s' "$old" >data/ksttimes.txt/keep
before=$(ls -A data)
"$bin" /RT >out.txt 2>err.txt; rc=$?
[ "$rc" = 255 ] || fail "failed reset: status $rc"
grep -q '^kst3x: .*: data\\ksttimes.txt$' err.txt || fail "failed reset message: $(cat err.txt)"
grep -q -e 'Reset totals' -e 'set beginning time' out.txt && fail "failed reset printed its lines"
[ "$(cat data/ksttimes.txt/keep)" = "$(printf '%s' "$old")" ] || fail "failed reset changed the old content"
[ "$(ls -A data)" = "$before" ] || fail "failed reset left files behind: $(ls -A data)"
echo ok
