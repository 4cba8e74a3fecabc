#!/usr/bin/env bash
# Under SameDropFile = skip, the real binary killed at each file it puts in
# place (each statistics file, bulletin and step of its record), then run
# again with the same drop file: the rerun finishes the call, every
# statistics file holds the call once, as one clean run leaves it, and a
# third run skips the call as counted.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
require_strace
make_scratch

work=$scratch/work
for kind in populated fresh; do
  old=$scratch/$kind.old
  clean=$scratch/$kind.clean
  populate_board "$old" "$kind"
  printf 'SameDropFile = skip\r\n' >>"$old/kst3x.cfg"
  cp -a "$old" "$clean"
  (cd "$clean" && "$bin" >/dev/null 2>&1) || fail "$kind: the clean run failed"

  summary=""
  for call in rename renameat renameat2 link linkat; do
    strace_knows "$call" || continue
    n=1
    while :; do
      rm -rf "$work" && cp -a "$old" "$work"
      { (cd "$work" && exec env "$traced_env" strace -f -qq -o /dev/null -e trace="$call" \
          -e inject="$call":signal=KILL:when=$n "$bin" >/dev/null); } 2>/dev/null
      rc=$?
      [ $rc = 0 ] && break
      [ $rc = 137 ] || fail "$kind: $call #$n: status $rc"
      what="$kind: killed at $call #$n"
      (cd "$work" && "$bin" >"$scratch/out" 2>"$scratch/err") ||
        fail "$what: the rerun failed: $(cat "$scratch/err")"
      for f in "${board_stats[@]}"; do
        cmp -s <(mask_stamps <"$work/$f") <(mask_stamps <"$clean/$f") ||
          fail "$what, rerun: $f differs from one clean run's:
$(diff <(mask_stamps <"$clean/$f") <(mask_stamps <"$work/$f"))"
      done
      (cd "$work" && "$bin" >"$scratch/out" 2>&1) || fail "$what: the third run failed"
      grep -q '^Drop file already counted: ' "$scratch/out" ||
        fail "$what: the third run counted again: $(cat "$scratch/out")"
      n=$((n + 1))
    done
    [ $n -gt 1 ] && summary="$summary $call:$((n - 1))"
  done
  echo "$kind: killed at$summary"
done
