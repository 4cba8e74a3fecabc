#!/usr/bin/env bash
# The real binary, run by root, in a bulletin folder another local user can
# write (sticky, world-writable): a link that user planted as a bulletin is
# not followed, whatever fs.protected_symlinks says, and the file it points
# at stays as it was.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
[ "$(id -u)" = 0 ] || skip "a second user needs root: this test runs as root"
make_scratch
open_scratch
cd "$scratch" || exit 1
make_board
drop_file "JOHN SMITH" 1 >node/DOOR.SYS
printf 'precious\n' >precious.txt
chown root:root bull precious.txt && chmod 1777 bull
as_ordinary ln -s ../precious.txt bull/a || fail "the other user cannot plant a link"

timeout 60 "$bin" >out.txt 2>err.txt; rc=$?
[ "$rc" = 255 ] || fail "status $rc, not 255: $(cat err.txt)"
grep -qxF 'kst3x: Link not followed (it belongs to another user in a shared folder): bull/a' err.txt ||
  fail "message: $(cat err.txt)"
[ "$(cat precious.txt)" = precious ] || fail "the file the link points at was written"
[ -L bull/a ] || fail "the planted link was replaced"

# The folder owner's own link is followed as before.
rm bull/a && ln -s ../precious.txt bull/a
timeout 60 "$bin" >out.txt 2>err.txt || fail "root's own link: status $?: $(cat err.txt)"
[ -L bull/a ] && grep -q 'Top 10 Callers' precious.txt || fail "root's own link was not followed"
echo ok
