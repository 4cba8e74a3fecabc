#!/usr/bin/env bash
# The real binary killed at every system call that creates, writes, flushes,
# renames, links or removes, in turn, and after random short delays: after
# each kill every statistics file and bulletin holds its old bytes or its new
# ones, never a part, and is never missing; the next run succeeds and leaves
# no temporary behind.
#
# "New" is what a clean run on a copy of the same board writes. Bulletin
# titles and ranking lines carry the date and time, which differ between that
# run and the killed one, so the comparison with "new" masks the digits of
# every "nn-nn-nn" date and "nn:nn:nn" time and nothing else: the size and
# every other byte must match. This is as strict as a frozen clock for
# atomicity (a torn or mixed file differs in its size or its other bytes),
# and it needs no clock-faking library preloaded into a sanitized binary.
set -u
bin=$1
if ! command -v strace >/dev/null 2>&1; then
  echo "SKIP: strace is not installed (Debian package strace); the crash test needs it"
  exit 77
fi
if ! strace -qq -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace cannot trace here (ptrace not permitted); the crash test needs it"
  exit 77
fi
case $bin in /*) ;; *) bin=$PWD/$bin ;; esac
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

stats=(data/ksttimes.txt data/kstcalls.txt data/kstmsgs.txt data/kstuls.txt data/kstdls.txt
       data/kstlst10.txt)
bulletins=(bull/a bull/b bull/c bull/d bull/e bull/f)

# DOOR.SYS of a remote caller: name, number (which varies the counts and the hour).
drop_file() {
  local name=$1 k=$2 n v
  for n in $(seq 1 52); do
    case $n in
      1) v=COM1: ;; 2) v=38400 ;; 10) v=$name ;; 11) v="SPRINGFIELD, IL" ;;
      16) v=$((10 + 7 * k)) ;; 28) v=$((3 * k + 1)) ;; 29) v=$((50 - 2 * k)) ;;
      44|45) v=$(printf '%02d:15' $((k % 24))) ;; 52) v=$((k * k)) ;; *) v=0 ;;
    esac
    printf '%s\r\n' "$v"
  done
}

# A board in $1: populated (eleven callers, so every ranking has ten real
# lines, a lock-out list and all bulletins) or fresh (no statistics file and
# no bulletin). Then the drop file of the call the kills hit.
make_board() {
  local dir=$1 kind=$2 k
  mkdir -p "$dir/data" "$dir/node" "$dir/bull"
  printf '%s\r\n' YES data node bull/a bull/b bull/c bull/d bull/e bull/f x y >"$dir/kst3x.cfg"
  : >"$dir/data/KST3X.LST"
  if [ "$kind" = populated ]; then
    printf 'SOMEONE ELSE\r\n' >"$dir/data/KST3X.LST"
    for k in $(seq 1 11); do
      drop_file "CALLER $k" "$k" >"$dir/node/DOOR.SYS"
      (cd "$dir" && "$bin" >/dev/null 2>&1) || fail "setting up the board: run $k failed"
    done
  fi
  drop_file "JOHN SMITH" 20 >"$dir/node/DOOR.SYS"
}

# Checks every file of the board in $1 against the old board in $2 and a
# clean run's board in $3 (the date and time digits masked), and on a fresh
# board ($4) against seeding; one process for all of them keeps this quick.
cat >"$scratch/check.pl" <<'PERL'
use strict;
use warnings;
my ($dir, $old, $new, $kind, $what, @files) = @ARGV;
my %seed = (
  'data/ksttimes.txt' => '',
  'data/kstcalls.txt' => 'New generation.  Calculating as new calls are made.         0  00-00-00',
  'data/kstmsgs.txt'  => 'New generation.  Calculating as new calls are made.         0  00-00-00',
  'data/kstuls.txt'   => 'New generation.  Calculating as new calls are made.          0        0',
  'data/kstdls.txt'   => 'New generation.  Calculating as new calls are made.          0        0',
  'data/kstlst10.txt' => 'New generation.  Calculating as new calls are made.     00/00      None',
);
sub slurp {
  my ($path) = @_;
  open(my $fh, '<:raw', $path) or return undef;
  local $/;
  my $content = <$fh>;
  return defined $content ? $content : '';
}
sub mask {
  my ($s) = @_;
  $s =~ s/[0-9]{2}-[0-9]{2}-[0-9]{2}/##-##-##/g;
  $s =~ s/[0-9]{2}:[0-9]{2}:[0-9]{2}/##:##:##/g;
  return $s;
}
for my $f (@files) {
  my ($now, $before, $after) = (slurp("$dir/$f"), slurp("$old/$f"), slurp("$new/$f"));
  if (!defined $now) {
    next unless defined $before;
    print "FAIL: $what: $f missing\n";
    exit 1;
  }
  next if defined $before && $now eq $before;
  next if defined $after && mask($now) eq mask($after);
  next if $kind eq 'fresh' && exists $seed{$f} && $now eq "$seed{$f}\r\n" x 10;
  printf "FAIL: %s: %s is torn (%d bytes)\n", $what, $f, length $now;
  exit 1;
}
PERL

# After a kill: the files, then one clean run that succeeds and leaves no
# temporary. A run that ended before its kill was that clean run already.
after_kill() {
  local what=$1 ended=${2:-} left
  perl "$scratch/check.pl" "$work" "$old" "$clean" "$kind" "$what" \
    "${stats[@]}" "${bulletins[@]}" || exit 1
  [ -n "$ended" ] || (cd "$work" && "$bin" "${args[@]}" >/dev/null 2>"$scratch/err") ||
    fail "$what: the next run failed: $(cat "$scratch/err")"
  left=$(find "$work" -name '*.kst3x-new')
  [ -z "$left" ] || fail "$what: temporaries left after a clean run: $left"
}

restore() { rm -rf "$work" && cp -a "$old" "$work"; }

# LeakSanitizer cannot run under a tracer; a sanitized build still checks
# everything else while traced, and leaks in its untraced runs.
traced_env="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Every call that can change a file or a directory entry; openat takes in the
# creation of each temporary. (A close only follows a write or a flush that is
# killed at already.)
syscalls=(openat write fsync fdatasync fchown fchmod unlink rename renameat renameat2 link linkat)
work=$scratch/work
for scenario in normal reset fresh; do
  kind=populated
  [ "$scenario" = fresh ] && kind=fresh
  args=()
  [ "$scenario" = reset ] && args=(/RT)
  old=$scratch/$scenario.old
  clean=$scratch/$scenario.clean
  make_board "$old" "$kind"
  cp -a "$old" "$clean"
  (cd "$clean" && "$bin" "${args[@]}" >/dev/null 2>&1) || fail "$scenario: the clean run failed"

  summary=""
  for call in "${syscalls[@]}"; do
    # Skip names this system's strace does not know (renameat2 on older ones).
    strace -qq -o /dev/null -e trace="$call" true 2>/dev/null || continue
    n=1
    while :; do
      restore
      # The group's redirection also takes the shell's own "Killed" notice.
      { (cd "$work" && exec env "$traced_env" strace -f -qq -o /dev/null -e trace="$call" \
          -e inject="$call":signal=KILL:when=$n "$bin" "${args[@]}" >/dev/null); } 2>/dev/null
      rc=$?
      [ $rc = 0 ] && break
      [ $rc = 137 ] || fail "$scenario: $call #$n: status $rc"
      after_kill "$scenario: killed at $call #$n"
      n=$((n + 1))
    done
    [ $n -gt 1 ] && summary="$summary $call:$((n - 1))"
  done
  echo "$scenario: killed at$summary"
done

# Random kills on the normal call of a populated board.
scenario=normal kind=populated args=()
old=$scratch/normal.old clean=$scratch/normal.clean
# Delays spread over a whole run as long as this build's run takes (the
# quickest of three, so that one slow start does not stretch them).
span=
for _ in 1 2 3; do
  restore
  t0=${EPOCHREALTIME/./}
  (cd "$work" && "$bin" >/dev/null 2>&1) || fail "random kills: the clean run failed"
  took=$(( ${EPOCHREALTIME/./} - t0 ))
  [ -z "$span" ] || [ "$took" -lt "$span" ] && span=$took
done
span=$(( span * 12 / 10 + 1 ))
landed=0
for i in $(seq 1 300); do
  restore
  (cd "$work" && exec "$bin" >/dev/null 2>&1) &
  pid=$!
  sleep "$(printf '0.%06d' $(( (RANDOM * 32768 + RANDOM) % span )))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  rc=$?
  case $rc in
    0) after_kill "random kill $i (run ended first)" ended ;;
    137) landed=$((landed + 1)) && after_kill "random kill $i" ;;
    *) fail "random kill $i: status $rc" ;;
  esac
done
echo "random: $landed of 300 kills within ${span}us landed before the run ended"
echo ok
