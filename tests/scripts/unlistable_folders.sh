#!/usr/bin/env bash
# The real binary with folders that may be written and searched but not read
# (mode 0333), run as an unprivileged user since root reads any folder. A name
# not there as spelled cannot be looked up in another case then: the run must
# fail with the listing's error, never take the file for missing and seed a
# new one beside a board's upper-case files.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
make_scratch
open_scratch

# A board moved from DOS: its statistics files in capitals.
moved_board() {
  rm -rf "$scratch/board" && populate_board "$scratch/board" populated
  cd "$scratch/board" || exit 1
  for f in data/kst*.txt; do mv "$f" "data/$(basename "$f" | tr a-z A-Z)"; done
  [ "$(id -u)" = 0 ] && chown -R 65534:65534 .
  ls data >../names.before
}

run() {
  as_ordinary timeout 60 "$bin" >../out.txt 2>../err.txt
}

moved_board
chmod 0333 data
run; rc=$?
chmod 0755 data
[ "$rc" = 255 ] || fail "unlistable data folder: status $rc: $(cat ../err.txt)"
grep -qxF 'kst3x: Permission denied: data\ksttimes.txt' ../err.txt ||
  fail "unlistable data folder: $(cat ../err.txt)"
ls data | cmp -s - ../names.before || fail "files appeared beside the board's: $(ls data)"

# Where the name is there as spelled, nothing needs listing.
moved_board
for f in data/KST*.TXT; do mv "$f" "data/$(basename "$f" | tr A-Z a-z)"; done
chmod 0333 data
run || fail "exact names in an unlistable data folder: status $?: $(cat ../err.txt)"
chmod 0755 data

# A bulletin folder that cannot be listed, the bulletin not there as spelled.
moved_board
rm bull/f
chmod 0333 bull
run; rc=$?
chmod 0755 bull
[ "$rc" = 255 ] || fail "unlistable bulletin folder: status $rc: $(cat ../err.txt)"
grep -qxF 'kst3x: Permission denied: bull/f' ../err.txt || fail "bulletin folder: $(cat ../err.txt)"

# The lock-out list in another case in an unlistable folder: it may be there,
# so the run stops naming it rather than rank the callers it locks out.
moved_board
for f in data/KST*.TXT; do mv "$f" "data/$(basename "$f" | tr A-Z a-z)"; done
mv data/KST3X.LST data/kst3x.lst
chmod 0333 data
run; rc=$?
chmod 0755 data
[ "$rc" = 255 ] || fail "lock-out list in an unlistable folder: status $rc: $(cat ../err.txt)"
grep -qxF 'kst3x: Permission denied: data\KST3X.LST' ../err.txt ||
  fail "lock-out list in an unlistable folder: $(cat ../err.txt)"
grep -q 'Lock out list KST3X.LST not found' ../out.txt && fail "the lock-out list was taken as missing"
echo ok
