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
# A third waiter under strace, where it can trace: it must sleep in the
# kernel, not try the lock again and again while it waits.
traced=no
if command -v strace >/dev/null 2>&1 && strace -qq -o /dev/null true 2>/dev/null; then
  traced=yes
  env "$traced_env" strace -f -qq -e trace=flock -o flock.trace "$bin" /RT >out3.txt 2>err3.txt &
  pids+=($!)
fi

# A board that will not wait gives up at once, touching nothing.
mkdir impatient
printf 'YES\r\n../data\r\nnode\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\nx\r\ny\r\nLockWait = 0\r\n' \
  >impatient/kst3x.cfg
(cd impatient && "$bin" /RT >../out0.txt 2>../err0.txt); rc=$?
[ "$rc" = 255 ] || fail "LockWait = 0: status $rc"
grep -qx 'kst3x: data directory busy: ../data\\' err0.txt || fail "LockWait = 0: $(cat err0.txt)"
[ -e data/ksttimes.txt ] && fail "LockWait = 0: the reset went ahead"

# A run that ignored the lock would be long done by now.
sleep 1
for pid in "${pids[@]}"; do
  kill -0 "$pid" 2>/dev/null || fail "a run ended while the data directory was locked"
done

flock -u 9
exec 9<&-
runs=2; [ "$traced" = yes ] && runs=3
for n in $(seq 1 $runs); do
  wait "${pids[$((n - 1))]}"; rc=$?
  [ "$rc" = 0 ] || fail "run $n: status $rc: $(cat err$n.txt)"
  [ -s "err$n.txt" ] && fail "run $n was not quiet while waiting: $(cat err$n.txt)"
done
pids=()
if [ "$traced" = yes ]; then
  tries=$(grep -c 'flock(' flock.trace)
  [ "$tries" -le 4 ] || fail "a waiting run called flock() $tries times: $(head -5 flock.trace)"
fi
flock -n data true || fail "the data directory stayed locked after the runs"
echo ok
