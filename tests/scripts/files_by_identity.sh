#!/usr/bin/env bash
# One file by two spellings is one file: a twin, a page, kst3x.json or a
# bulletin whose path reaches a file kst3x keeps (through "..", a linked
# folder, the Linux spelling of a Drive path) or another target is refused as
# the settings are read, so nothing is counted and nothing is overwritten;
# and "C:\.." stays at the root of the folder a Drive line maps C: to.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
case $bin in /*) ;; *) bin=$PWD/$bin ;; esac
make_scratch
cd "$scratch" || exit 1

# A populated board in board/ (kept as it is in kept/), its settings line 4
# set to $1 and the option lines $2... added; then a run that must stop with
# the message $message, leaving every file as it was.
refused() {
  local bulletin=$1 expected=$message
  shift
  rm -rf board && cp -a kept board && cd board || exit 1
  sed -i "4s|.*|$bulletin\r|" kst3x.cfg
  printf '%s\r\n' "$@" >>kst3x.cfg
  "$bin" >out.txt 2>err.txt; rc=$?
  [ "$rc" = 255 ] || fail "$bulletin: status $rc, not 255: $(cat err.txt)"
  grep -qxF "$expected" err.txt || fail "$bulletin: message: $(cat err.txt)"
  for f in "${board_stats[@]}"; do
    cmp -s "$f" "../kept/$f" || fail "$bulletin: $f changed"
  done
  cd .. || exit 1
}

populate_board "$scratch/kept" populated
ln -s data kept/linked-data
ln -s bull kept/linked-bull
ln -s data/kstcalls.txt kept/calls-link.txt
asc=('Formats = asc' 'FormatExtension asc = TXT')

message='kst3x: Twin would overwrite data\kstcalls.txt: bull/../data/kstcalls.TXT'
refused bull/../data/kstcalls.BBS "${asc[@]}"
message='kst3x: Twin would overwrite data\kstcalls.txt: linked-data/kstcalls.TXT'
refused linked-data/kstcalls.BBS "${asc[@]}"
# The data folder on drive C, the bulletin by its Linux spelling.
message="kst3x: Twin would overwrite $scratch/board/data\\kstcalls.txt: data/kstcalls.TXT"
sed -i '2s|.*|C:\\data\r|' kept/kst3x.cfg
refused data/kstcalls.BBS "${asc[@]}" "Drive C = $scratch/board"
sed -i '2s|.*|data\r|' kept/kst3x.cfg

# Two twins through a linked folder: one file written twice.
sed -i '5s|.*|linked-bull/a.MSG\r|' kept/kst3x.cfg
message='kst3x: Twin would overwrite the asc twin of bull/a.BBS: linked-bull/a.TXT'
refused bull/a.BBS "${asc[@]}"
sed -i '5s|.*|bull/b\r|' kept/kst3x.cfg

# A bulletin that is a file kst3x keeps, or another bulletin.
message='kst3x: Bulletin would overwrite data\kstcalls.txt: calls-link.txt'
refused calls-link.txt
message='kst3x: Bulletin would overwrite data\kstdrop.txt: DATA/KSTDROP.TXT'
refused DATA/KSTDROP.TXT
message='kst3x: Bulletin would overwrite linked-bull/B: bull/b'
refused linked-bull/B

# "C:\..\X" is "C:\X": the mapped folder's root stops "..".
rm -rf board && cp -a kept board && cd board || exit 1
mkdir cdrive
sed -i '4s|.*|C:\\..\\..\\top10\r|' kst3x.cfg
printf 'Drive C = %s\r\n' "$scratch/board/cdrive" >>kst3x.cfg
"$bin" >out.txt 2>err.txt || fail "C:\\..: status $?: $(cat err.txt)"
[ -s cdrive/top10 ] || fail "C:\\..\\..\\top10 was not written at the root of drive C"
[ -e top10 ] || [ -e ../top10 ] && fail "C:\\.. climbed out of drive C"
echo ok
