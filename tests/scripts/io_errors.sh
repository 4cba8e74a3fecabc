#!/usr/bin/env bash
# The real binary with its n-th call of one system call failing with an I/O
# error, for every n until the run no longer reaches it, for each call that
# opens, writes, flushes, renames, links or removes. After each: the status
# is 0 (a failure the run absorbs, such as a console that went away) or 255
# with a "kst3x: " message, every statistics file and bulletin is old or
# wholly new (as in crash_kill.sh), and the next run succeeds and leaves no
# temporary behind.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
require_strace
make_scratch

syscalls=(write fsync rename renameat renameat2 link linkat unlink unlinkat openat)
work=$scratch/work
restore() { rm -rf "$work" && cp -a "$old" "$work"; }

# The openat calls the loader and runtimes make before the program's own
# first one (its settings file): failing those only stops the start.
first_own_openat() {
  restore
  (cd "$work" && env "$traced_env" strace -f -qq -o "$scratch/trace" -e trace=openat \
    "$bin" >/dev/null 2>&1)
  grep -n 'kst3x\.cfg' "$scratch/trace" | head -n 1 | cut -d: -f1
}

for kind in populated fresh; do
  old=$scratch/$kind.old
  clean=$scratch/$kind.clean
  populate_board "$old" "$kind"
  cp -a "$old" "$clean"
  (cd "$clean" && "$bin" >/dev/null 2>&1) || fail "$kind: the clean run failed"
  summary=""
  for call in "${syscalls[@]}"; do
    strace_knows "$call" || continue
    n=1
    if [ "$call" = openat ]; then n=$(first_own_openat) && [ -n "$n" ] || fail "no openat"; fi
    first=$n
    while :; do
      what="$kind: $call #$n failing"
      restore
      (cd "$work" && exec env "$traced_env" strace -f -qq -o "$scratch/trace" -e trace="$call" \
        -e inject="$call":error=EIO:when=$n "$bin" >/dev/null 2>"$scratch/err")
      rc=$?
      if ! grep -q 'INJECTED' "$scratch/trace"; then
        [ $rc = 0 ] || fail "$what was not reached, yet status $rc: $(cat "$scratch/err")"
        check_board "$work" "$clean" "$clean" populated "$what (not reached)" || exit 1
        break
      fi
      case $rc in
        0) ;;
        255) grep -q '^kst3x: ' "$scratch/err" || fail "$what: status 255 without a message" ;;
        *) fail "$what: status $rc: $(cat "$scratch/err")" ;;
      esac
      check_board "$work" "$old" "$clean" "$kind" "$what" || exit 1
      (cd "$work" && "$bin" >/dev/null 2>"$scratch/err") ||
        fail "$what: the next run failed: $(cat "$scratch/err")"
      left=$(leftovers "$work")
      [ -z "$left" ] || fail "$what: temporaries left after a clean run: $left"
      n=$((n + 1))
    done
    summary="$summary $call:$((n - first))"
  done
  echo "$kind: failed in turn$summary"
done
echo ok
