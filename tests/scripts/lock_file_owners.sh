#!/usr/bin/env bash
# The lock file kst3x.lck belongs to the data folder's owner and group, with a
# mode that lets in whoever may write the folder, so a run by hand as root
# never keeps the host's user out; a lock file a run cannot open stops that
# run, naming its owner, and is never replaced.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
case $bin in /*) ;; *) bin=$PWD/$bin ;; esac
[ "$(id -u)" = 0 ] || skip "a second user takes the superuser"
make_scratch
open_scratch
cd "$scratch" || exit 1
make_board
drop_file "JOHN SMITH" 21 >node/DOOR.SYS
chown -R 65534:65534 .
chmod 0755 data

# The number of calls the chart holds.
charted() { awk '{ n += $1 } END { print n + 0 }' data/ksttimes.txt 2>/dev/null; }
lock_facts() { stat -c '%U:%G %a %i' data/kst3x.lck; }

"$bin" >out.txt 2>err.txt || fail "the root run: status $?: $(cat err.txt)"
[ "$(lock_facts | cut -d' ' -f1-2)" = "nobody:$(stat -c %G data) 600" ] ||
  fail "the root run's lock file: $(lock_facts)"
for n in 1 2 3; do
  as_ordinary "$bin" >out.txt 2>err.txt || fail "the host's run $n after root's: status $?: $(cat err.txt)"
  [ -s err.txt ] && fail "the host's run $n: $(cat err.txt)"
done
[ "$(charted)" = 4 ] || fail "the chart holds $(charted) calls of 4"

# Whoever may write the folder may open the lock file.
for modes in "2775 660" "0777 666" "1777 666"; do
  set -- $modes
  rm -f data/kst3x.lck && chmod "$1" data
  "$bin" >out.txt 2>err.txt || fail "folder mode $1: status $?: $(cat err.txt)"
  [ "$(lock_facts | cut -d' ' -f1-2)" = "nobody:$(stat -c %G data) $2" ] ||
    fail "folder mode $1: the lock file is $(lock_facts)"
done
chmod 0755 data

# A lock file the host's user cannot open, left by hand: never replaced.
chown root:root data/kst3x.lck && chmod 0600 data/kst3x.lck
before=$(lock_facts)
as_ordinary "$bin" >out.txt 2>err.txt; rc=$?
[ "$rc" = 255 ] || fail "a lock file of root's: status $rc"
grep -qx 'kst3x: Permission denied (the lock file belongs to root): data\\kst3x.lck' err.txt ||
  fail "a lock file of root's: $(cat err.txt)"
[ "$(lock_facts)" = "$before" ] || fail "the lock file changed: $before, then $(lock_facts)"
[ "$(charted)" = 7 ] || fail "a run without the lock counted: $(charted) calls"

# A link as the lock file, planted by the folder's owner for root's run.
rm data/kst3x.lck
: >secret && chmod 0600 secret
ln -s ../secret data/kst3x.lck && chown -h nobody data/kst3x.lck
"$bin" >out.txt 2>err.txt; rc=$?
[ "$rc" = 255 ] || fail "a link as the lock file: status $rc"
grep -qx 'kst3x: Not a regular file (the lock file belongs to nobody): data\\kst3x.lck' err.txt ||
  fail "a link as the lock file: $(cat err.txt)"
[ -L data/kst3x.lck ] && [ "$(stat -c '%U %a %s' secret)" = "root 600 0" ] ||
  fail "the link or its target changed"
echo ok
