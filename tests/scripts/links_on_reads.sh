#!/usr/bin/env bash
# The real binary, run by root, reading from folders another local user may
# write: a link that user planted as a statistics file, the drop file, the
# lock-out list or the settings is not followed, whatever
# fs.protected_symlinks says, so no line of the file it points at reaches a
# bulletin or kst3x.json (after a call, a chart-only call or /RT); nor is a
# link that user planted as a bulletin written through in a world-writable
# folder without the sticky bit. The folder owner's links and root's own are
# followed.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
case $bin in /*) ;; *) bin=$PWD/$bin ;; esac
[ "$(id -u)" = 0 ] || skip "a second user needs root: this test runs as root"
make_scratch
open_scratch
cd "$scratch" || exit 1
refused='kst3x: Link not followed (it belongs to another user in a shared folder): '

# A root-only file whose every line would pass as a name, a town or a count.
for n in $(seq 1 60); do printf 'TOP SECRET %02d\r\n' "$n"; done >secret
chown root:root secret && chmod 0600 secret

# A fresh board $1 of root's, with the JSON file, and a caller.
board() {
  rm -rf "$scratch/$1" && make_board "$scratch/$1" && cd "$scratch/$1" || exit 1
  printf 'Formats = json\r\n' >>kst3x.cfg
  drop_file "JOHN SMITH" 3 >node/DOOR.SYS
  chown -R root:root . && chmod 0755 .
}

# Runs root's kst3x with $@; it must stop on the link named $1.
expect_refused() {
  local link=$1
  shift
  timeout 60 "$bin" "$@" >out.txt 2>err.txt; rc=$?
  [ "$rc" = 255 ] || fail "$link: status $rc, not 255: $(cat err.txt)"
  grep -qxF "$refused$link" err.txt || fail "$link: message: $(cat err.txt)"
  ! grep -rqs 'TOP SECRET' --exclude-dir=node . || fail "$link: the secret was published"
}

# A ranking file planted in a sticky shared data folder, read by a reset
# (which rewrites kst3x.json from the rankings as they stand).
board sticky-data
chmod 1777 data
as_ordinary ln -s ../../secret data/kstcalls.txt || fail "the other user cannot plant a link"
expect_refused 'data\kstcalls.txt' /RT

# The same, read by a chart-only call (a local caller), which rewrites
# kst3x.json from the rankings as they stand.
board sticky-chart
chmod 1777 data
as_ordinary ln -s ../../secret data/kstcalls.txt
sed -i '2s/.*/0\r/' node/DOOR.SYS
expect_refused 'data\kstcalls.txt'

# The drop file planted in a sticky node folder.
board sticky-node
chmod 1777 node && rm node/DOOR.SYS
as_ordinary ln -s ../../secret node/DOOR.SYS
expect_refused 'node\door.sys'

# The drop file in a sticky folder its group may write, which the kernel's
# own rule (fs.protected_symlinks, world-writable folders only) never covers:
# the refusal is kst3x's, whatever the system's setting.
board group-sticky-node
chgrp 65534 node && chmod 1770 node && rm node/DOOR.SYS
as_ordinary ln -s ../../secret node/DOOR.SYS
expect_refused 'node\door.sys'

# The lock-out list, in a data folder writable by others but not sticky.
board open-data
chmod 0777 data && rm data/KST3X.LST
as_ordinary ln -s ../../secret data/KST3X.LST
expect_refused 'data\KST3X.LST'

# The settings, in a folder its group may write.
board group-settings
mkdir shared && mv kst3x.cfg shared/real.cfg && chown root:65534 shared && chmod 0775 shared
setpriv --reuid=65534 --regid=65534 --clear-groups ln -s real.cfg shared/kst3x.cfg
expect_refused shared/kst3x.cfg --config shared/kst3x.cfg

# A bulletin planted in a world-writable folder without the sticky bit: not
# written through.
board open-bulletins
printf 'precious\n' >../precious && chmod 0600 ../precious
chmod 0777 bull
as_ordinary ln -s ../../precious bull/a
expect_refused bull/a
[ "$(cat ../precious)" = precious ] || fail "the file the bulletin link points at was written"

# Root's own links, and the folder owner's, are followed in the same folders.
board own-links
chmod 1777 data node
mv node/DOOR.SYS drop.sys && ln -s ../drop.sys node/DOOR.SYS
chmod 0777 bull && ln -s ../a.bbs bull/a
timeout 60 "$bin" >out.txt 2>err.txt || fail "root's own links: status $?: $(cat err.txt)"
grep -q 'JOHN SMITH' data/kstlst10.txt && [ -L bull/a ] && [ -s a.bbs ] ||
  fail "root's own links were not followed"
echo ok
