#!/usr/bin/env bash
# Runs on one board take turns: while another holder has the data directory
# locked, kst3x waits quietly, and both waiting runs go on once it is free.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
command -v flock >/dev/null || skip "flock is not installed (Debian package util-linux)"
make_scratch
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$scratch"
}
trap cleanup EXIT
cd "$scratch" || exit 1
make_board

# Another node's run, as flock(1) sees it: a lock on the directory itself.
exec 9<data
flock -x -n 9 || fail "could not lock the data directory for the test"
"$bin" /RT >out1.txt 2>err1.txt & pids+=($!)
"$bin" /RT >out2.txt 2>err2.txt & pids+=($!)

# A run that ignored the lock would be long done by now.
sleep 1
for pid in "${pids[@]}"; do
  kill -0 "$pid" 2>/dev/null || fail "a run ended while the data directory was locked"
done

flock -u 9
exec 9<&-
for n in 1 2; do
  wait "${pids[$((n - 1))]}"; rc=$?
  [ "$rc" = 0 ] || fail "run $n: status $rc: $(cat err$n.txt)"
  [ -s "err$n.txt" ] && fail "run $n was not quiet while waiting: $(cat err$n.txt)"
done
pids=()
flock -n data true || fail "the data directory stayed locked after the runs"
echo ok
