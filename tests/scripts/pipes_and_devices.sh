#!/usr/bin/env bash
# Pipes and devices where kst3x reads or writes a file. A run holds the node
# lock, so one that blocked or spun would stall every other node: each case
# ends at once, refused or failed. `timeout` only catches a hang; nothing here
# is timed.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
make_scratch
cd "$scratch" || exit 1

# run NAME WANT_STATUS WANT_STDERR_LINE: one run, guarded.
run() {
  local name=$1 want=$2 line=$3 rc
  timeout 60 "$bin" >out.txt 2>err.txt; rc=$?
  [ "$rc" = 124 ] && fail "$name: the run hung"
  [ "$rc" = "$want" ] || fail "$name: status $rc, not $want: $(cat err.txt)"
  if [ -n "$line" ]; then
    grep -qxF "$line" err.txt || fail "$name: no '$line' but: $(cat err.txt)"
  fi
}

# Each case starts from a board that has just counted a call normally.
fresh_board() {
  rm -rf ./*
  make_board
  drop_file "JOHN SMITH" 1 >node/DOOR.SYS
  timeout 60 "$bin" >/dev/null 2>&1 || fail "setting up the board"
}

fresh_board
rm node/DOOR.SYS && mkfifo node/DOOR.SYS
cp data/ksttimes.txt times.before
run "a pipe as the drop file" 255 'kst3x: Not a regular file: node\door.sys'
cmp -s data/ksttimes.txt times.before || fail "a refused drop file was counted"

fresh_board
rm node/DOOR.SYS && ln -s /dev/zero node/DOOR.SYS
run "/dev/zero as the drop file" 255 'kst3x: Not a regular file: node\door.sys'

fresh_board
mv kst3x.cfg settings && mkfifo kst3x.cfg
run "a pipe as the settings" 255 'kst3x: Not a regular file: kst3x.cfg'

fresh_board
rm data/ksttimes.txt && ln -s /dev/zero data/ksttimes.txt
run "/dev/zero as the call-time file" 255 'kst3x: Not a regular file: data\ksttimes.txt'

fresh_board
rm data/KST3X.LST && mkfifo data/KST3X.LST
cp data/kstcalls.txt calls.before
run "a pipe as the lock-out list" 255 'kst3x: Not a regular file: data\KST3X.LST'
cmp -s data/kstcalls.txt calls.before || fail "a caller was ranked past an unreadable lock-out list"
[ -p data/KST3X.LST ] || fail "the lock-out pipe was replaced"

fresh_board
rm bull/f && mkfifo bull/f
run "a pipe without a reader as a bulletin" 255 'kst3x: No process reads the pipe: bull/f'
[ -p bull/f ] || fail "the bulletin pipe was replaced"
echo ok
