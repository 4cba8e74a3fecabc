#!/usr/bin/env bash
# The real binary killed at every system call that creates, writes, flushes,
# renames, links or removes, in turn (on a normal call, a reset and a first
# call, and on a normal call with every file of a call on, every_file in
# lib.sh; several at once),
# and after random short delays: after
# each kill every statistics file and bulletin holds its old bytes or its new
# ones, never a part, and is never missing; the next run succeeds and leaves
# no temporary behind. The board keeps its history by day, so kstdays.txt,
# kst30day.txt and the Calls per Day bulletin are among them (a populated
# board's call counts on today's line in kst30day.txt alone, a first call moves
# days into kstdays.txt too), and its caller log with a week's
# and a month's top tens: the log, the latest totals, the period files and a
# period bulletin are old or new, and the run after the kill leaves the log
# and the period files as the clean run does, the call logged and counted
# once.
# A call, a reset, a call on a fresh board and a seed from a user base
# (--seed) are each killed so.
#
# "New" is what a clean run on a copy of the same board writes. Bulletin
# titles and ranking lines carry the date and time, which differ between that
# run and the killed one, so the comparison with "new" masks the digits of
# every "nn-nn-nn" date and "nn:nn:nn" or "nn:nn" time and nothing else: the size and
# every other byte must match. This is as strict as a frozen clock for
# atomicity (a torn or mixed file differs in its size or its other bytes),
# and it needs no clock-faking library preloaded into a sanitized binary.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
require_strace
make_scratch
# With the history by day on, its file and bulletin are swept like the others.
board_options=("HistoryDays = 30" "DaysBulletin = bull/g" "CallLog = 30" "Periods = week, month"
  "PeriodBulletin week callers = bull/w")
board_stats+=(data/kstdays.txt data/kst30day.txt data/kstlog.txt data/ksttots.txt data/kstweek.txt data/kstmonth.txt)
board_bulletins+=(bull/g bull/w)
# After the next run: the call logged and counted once, as the clean run has it.
check_counted_once() {
  local what=$1 f
  for f in data/kstlog.txt data/kstweek.txt data/kstmonth.txt data/kstyear.txt; do
    [ -e "$clean/$f" ] || continue
    cmp -s "$work/$f" "$clean/$f" || fail "$what: $f differs from the clean run's after the next run"
  done
}

# After a kill: the files, then one clean run that succeeds and leaves no
# temporary. A run that ended before its kill was that clean run already.
after_kill() {
  local what=$1 ended=${2:-} left
  check_board "$work" "$old" "$clean" "$kind" "$what" || exit 1
  [ -n "$ended" ] || (cd "$work" && "$bin" "${args[@]}" >/dev/null 2>"$work.err") ||
    fail "$what: the next run failed: $(cat "$work.err")"
  check_counted_once "$what"
  left=$(leftovers "$work")
  [ -z "$left" ] || fail "$what: temporaries left after a clean run: $left"
}

restore() { rm -rf "$work" && cp -a "$old" "$work"; }

# Every call that can change a file or a directory entry; openat takes in the
# creation of each temporary. (A close only follows a write or a flush that is
# killed at already.)
syscalls=(openat openat2 write fsync fdatasync fchown fchmod unlink unlinkat rename renameat renameat2 link linkat)

# The board, its arguments and its state before and after a clean run, for a
# scenario: a normal call, a reset and a first call, and a normal call with
# every file on.
scenario_board() {
  scenario=$1 kind=populated forms= args=()
  [ "$scenario" = fresh ] && kind=fresh
  [ "$scenario" = formats ] && forms=formats
  [ "$scenario" = reset ] && args=(/RT)
  [ "$scenario" = seed ] && args=(--seed users.csv)
  old=$scratch/$scenario.old
  clean=$scratch/$scenario.clean
}

# Kills the run of a scenario at each call of one kind in turn.
kill_at_each() {
  scenario_board "$1"
  local call=$2 n=1 rc
  work=$scratch/$scenario.$call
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
  [ $n -gt 1 ] && echo "$scenario: killed at $call $((n - 1)) times"
  return 0
}

scenarios=(normal reset fresh formats seed)
for scenario in "${scenarios[@]}"; do
  scenario_board "$scenario"
  populate_board "$old" "$kind" "$forms"
  # Users who take places in every list, one of them already in it.
  [ "$scenario" = seed ] && printf '%s\r\n' name,town,calls,messages,uploads,uploadkb,downloads,downloadkb \
    "CALLER 3,Here,900,900,900,900,900,900" "NEW ONE,There,500,400,300,200,100,50" >"$old/users.csv"
  cp -a "$old" "$clean"
  (cd "$clean" && "$bin" "${args[@]}" >/dev/null 2>&1) || fail "$scenario: the clean run failed"
done
for scenario in "${scenarios[@]}"; do
  for call in "${syscalls[@]}"; do
    # Skip names this system's strace does not know (renameat2 on older ones).
    strace_knows "$call" && in_background kill_at_each "$scenario" "$call"
  done
done
wait_all

# Random kills on the normal call of a populated board.
scenario_board normal
work=$scratch/work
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
