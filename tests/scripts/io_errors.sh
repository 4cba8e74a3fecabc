#!/usr/bin/env bash
# The real binary with its n-th call of one system call failing with an I/O
# error, for every n until the run no longer reaches it, for each call that
# opens, writes, flushes, renames, links or removes. After each: the status
# is 0 (a failure the run absorbs, such as a console that went away) or 255
# with a "kst3x: " message, every statistics file and bulletin is old or
# wholly new (as in crash_kill.sh), and the next run succeeds and leaves no
# temporary behind. Boards: populated, fresh, and populated with every file of
# a call on (every_file in lib.sh); several sweeps run at once.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
require_strace
make_scratch

syscalls=(write fsync rename renameat renameat2 link linkat unlink unlinkat openat openat2)
restore() { rm -rf "$work" && cp -a "$old" "$work"; }

# A board: populated, fresh, or populated with every file on.
board_of() {
  board=$1 kind=populated forms=
  [ "$board" = fresh ] && kind=fresh
  [ "$board" = formats ] && forms=formats
  old=$scratch/$board.old
  clean=$scratch/$board.clean
}

# The openat calls the loader and runtimes make before the program's own
# first file (its settings, which it opens with openat2 where the kernel has
# it): failing those only stops the start. The number of the first openat
# after them.
first_own_openat() {
  restore
  (cd "$work" && env "$traced_env" strace -f -qq -o "$work.trace" -e trace=openat,openat2 \
    "$bin" >/dev/null 2>&1)
  awk '/kst3x\.cfg/ { print n + 1; exit } /openat\(/ { n++ }' "$work.trace"
}

# Fails the n-th call of one kind on one board, for every n the run reaches.
fail_each() {
  board_of "$1"
  local call=$2 n=1 first rc what left
  work=$scratch/$board.$call
  if [ "$call" = openat ]; then n=$(first_own_openat) && [ -n "$n" ] || fail "no openat"; fi
  first=$n
  while :; do
    what="$board: $call #$n failing"
    restore
    (cd "$work" && exec env "$traced_env" strace -f -qq -o "$work.trace" -e trace="$call" \
      -e inject="$call":error=EIO:when=$n "$bin" >/dev/null 2>"$work.err")
    rc=$?
    if ! grep -q 'INJECTED' "$work.trace"; then
      [ $rc = 0 ] || fail "$what was not reached, yet status $rc: $(cat "$work.err")"
      check_board "$work" "$clean" "$clean" populated "$what (not reached)" || exit 1
      break
    fi
    case $rc in
      0) ;;
      255) grep -q '^kst3x: ' "$work.err" || fail "$what: status 255 without a message" ;;
      *) fail "$what: status $rc: $(cat "$work.err")" ;;
    esac
    check_board "$work" "$old" "$clean" "$kind" "$what" || exit 1
    (cd "$work" && "$bin" >/dev/null 2>"$work.err") ||
      fail "$what: the next run failed: $(cat "$work.err")"
    left=$(leftovers "$work")
    [ -z "$left" ] || fail "$what: temporaries left after a clean run: $left"
    n=$((n + 1))
  done
  echo "$board: $call failed in turn $((n - first)) times"
}

boards=(populated fresh formats)
for board in "${boards[@]}"; do
  board_of "$board"
  populate_board "$old" "$kind" "$forms"
  cp -a "$old" "$clean"
  (cd "$clean" && "$bin" >/dev/null 2>&1) || fail "$board: the clean run failed"
done
for board in "${boards[@]}"; do
  for call in "${syscalls[@]}"; do
    strace_knows "$call" && in_background fail_each "$board" "$call"
  done
done
wait_all
echo ok
