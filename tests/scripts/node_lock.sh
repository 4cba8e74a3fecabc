#!/usr/bin/env bash
# Runs on one board take turns on the lock file kst3x.lck: while another
# node's run holds it, kst3x waits quietly, and both waiting runs go on once it
# is free. A lock on the data folder itself, by any user, keeps no run out.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
case $bin in /*) ;; *) bin=$PWD/$bin ;; esac
command -v flock >/dev/null || skip "flock is not installed (Debian package util-linux)"
command -v perl >/dev/null || skip "perl is not installed"
make_scratch
open_scratch
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "${holder:-}" ] && kill "$holder" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
cd "$scratch" || exit 1
make_board

# Another node's run holds the lock.
hold_node_lock data held & holder=$!
wait_for held
"$bin" /RT >out1.txt 2>err1.txt & pids+=($!)
"$bin" /RT >out2.txt 2>err2.txt & pids+=($!)
# A third waiter under strace, where it can trace: it must sleep in the
# kernel, not try the lock again and again while it waits.
traced=no
if command -v strace >/dev/null 2>&1 && strace -qq -o /dev/null true 2>/dev/null; then
  traced=yes
  env "$traced_env" strace -f -qq -e trace=fcntl -o fcntl.trace "$bin" /RT >out3.txt 2>err3.txt &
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
  kill -0 "$pid" 2>/dev/null || fail "a run ended while another node held the lock"
done

kill "$holder"; wait "$holder" 2>/dev/null; holder=
runs=2; [ "$traced" = yes ] && runs=3
for n in $(seq 1 $runs); do
  wait "${pids[$((n - 1))]}"; rc=$?
  [ "$rc" = 0 ] || fail "run $n: status $rc: $(cat err$n.txt)"
  [ -s "err$n.txt" ] && fail "run $n was not quiet while waiting: $(cat err$n.txt)"
done
pids=()
if [ "$traced" = yes ]; then
  tries=$(grep -c 'F_OFD_SETLK' fcntl.trace)
  [ "$tries" -le 4 ] || fail "a waiting run tried the lock $tries times: $(head -5 fcntl.trace)"
fi
[ -f data/kst3x.lck ] || fail "no lock file kept in the data folder"

# Anyone who may read the data folder may lock it: with flock, shared or
# exclusive, or with a read lock of fcntl or an open-file-description lock
# (a folder opens only for reading, so a read lock is the one it takes). None
# of them stops a call, and a run that will not wait still goes ahead at
# once. As another user where the test can be one (the folder is theirs then;
# the runs are root's).
printf 'LockWait = 0\r\n' >>kst3x.cfg
other=()
if [ "$(id -u)" = 0 ]; then
  chown -R 65534:65534 data
  other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# Holds a record lock of kind $1 (F_SETLK, F_OFD_SETLK) on the whole of
# folder $2, says so in file $3, and waits.
hold_folder_lock() {
  exec perl -MFcntl -e '
    my ($how, $dir, $ready) = @ARGV;
    my %command = (F_SETLK => F_SETLK, F_OFD_SETLK => 37);
    sysopen(my $fh, $dir, O_RDONLY) or die "open $dir: $!\n";
    # struct flock on Linux: l_type, l_whence, l_start, l_len (0: to the end), l_pid.
    my $whole = pack("s s x4 q q i x4", F_RDLCK, 0, 0, 0, 0);
    fcntl($fh, $command{$how}, $whole) or die "lock: $!\n";
    open(my $mark, ">", $ready) or die "$ready: $!\n";
    print $mark "$$\n";
    close $mark;
    sleep 1 while 1;' "$@"
}
drop_file "JOHN SMITH" 5 >node/DOOR.SYS
charted() { awk '{ n += $1 } END { print n + 0 }' data/ksttimes.txt 2>/dev/null; }
for how in "flock -s" "flock -x" "fcntl F_SETLK" "fcntl F_OFD_SETLK"; do
  rm -f held
  set -- $how
  if [ "$1" = flock ]; then
    # flock(1) itself holds the lock (-o); its command says it is there and waits.
    "${other[@]}" flock -o "$2" data sh -c 'echo $$ >held; exec sleep 60' & holder=$!
  else
    (export -f hold_folder_lock; "${other[@]}" bash -c 'hold_folder_lock "$@"' - "$2" data "$PWD/held") &
    holder=$!
  fi
  wait_for held
  before=$(charted)
  "$bin" >out.txt 2>err.txt || fail "$how on the data folder stopped the call: $(cat err.txt)"
  [ -s err.txt ] && fail "$how on the data folder: $(cat err.txt)"
  [ "$(charted)" = $((before + 1)) ] || fail "$how on the data folder: the call was not counted"
  kill "$(cat held)" "$holder" 2>/dev/null; wait "$holder" 2>/dev/null; holder=
done
echo ok
