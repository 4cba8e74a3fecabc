#!/usr/bin/env bash
# The real binary in a scratch directory: exit statuses and messages.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
make_scratch
cd "$scratch" || exit 1

"$bin" >out.txt 2>err.txt; rc=$?
[ "$rc" = 255 ] || fail "missing settings: status $rc"
grep -qx 'kst3x: File not found: kst3x.cfg' err.txt || fail "missing settings message: $(cat err.txt)"
head -n1 out.txt | grep -qx 'TARVINE! Caller Statistics Analyzer - v2.0' || fail "banner"
grep -q $'\x1b' out.txt && fail "escape sequence written to a captured stream"

printf '1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n' >kst3x.cfg
"$bin" >out.txt 2>err.txt; rc=$?
[ "$rc" = 255 ] || fail "short settings: status $rc"
grep -qx 'kst3x: Input past end of file: kst3x.cfg' err.txt || fail "short settings message: $(cat err.txt)"

make_board
"$bin" /RT >out.txt 2>err.txt; rc=$?
[ "$rc" = 0 ] || fail "reset run: status $rc: $(cat err.txt)"
echo ok
