#!/usr/bin/env bash
# Twelve nodes of one board finishing calls at once: every call must be
# counted in ksttimes.txt, and with the history by day on in its two files
# (twelve calls on a new board, and 64 at the first call of a date), none
# lost to another run's rewrite; with every file of a call on (every form,
# the history, the caller log and the period files and bulletins), each of
# the files a call writes is left whole and the one drop file is logged once;
# with the caller log on, 64 nodes log every call once; on Linux also 32
# nodes on a data folder the runs may search but not read, which holds the
# lock file all the same.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
make_scratch

new_board() {
  rm -rf "$scratch/board" && mkdir -p "$scratch/board" && cd "$scratch/board" || exit 1
  make_board
  for n in $(seq 1 52); do
    case $n in
      1) v=COM1: ;; 2) v=38400 ;; 10) v="JOHN SMITH" ;; 11) v="SPRINGFIELD, IL" ;;
      44|45) v=21:30 ;; *) v=0 ;;
    esac
    printf '%s\r\n' "$v"
  done >node/DOOR.SYS
}

new_board
"$bin" >out.txt 2>err.txt || fail "a single call: status $?: $(cat err.txt)"
[ -f data/ksttimes.txt ] || fail "a single call counted nothing"

# calls_at_once N WHAT: N nodes' calls on the board started at once.
calls_at_once() {
  local node pids=()
  for node in $(seq 1 "$1"); do
    "$bin" >"out$node.txt" 2>"err$node.txt" &
    pids+=($!)
  done
  for node in $(seq 1 "$1"); do
    wait "${pids[$((node - 1))]}" || fail "$2, run $node: status $?: $(cat "err$node.txt")"
  done
}

# twelve_calls WHAT: a new board, and twelve nodes' calls on it started at once.
twelve_calls() {
  new_board
  calls_at_once 12 "$1"
}

# What one call with every file on writes, to hold the concurrent rounds' files against.
board_options=("${every_file[@]}")
new_board
"$bin" >/dev/null 2>&1 || fail "a single call with every form on failed"
single=$(cd bull && find . -type f | LC_ALL=C sort)

zero=$' 0 \r'
for round in 1 2 3 4; do
  board_options=()
  [ $round -gt 2 ] && board_options=("${every_file[@]}")
  twelve_calls "round $round"
  expected=("$zero" "$zero" "$zero" "$zero" "$zero" "$zero" $' 12 \r' "$zero" $'\r')
  mapfile -t lines <data/ksttimes.txt
  [ "${#lines[@]}" = 9 ] || fail "round $round: ${#lines[@]} lines in ksttimes.txt"
  for i in $(seq 0 8); do
    [ "${lines[$i]}" = "${expected[$i]}" ] || fail "round $round, line $((i + 1)): '${lines[$i]}'"
  done
  [ -z "$(leftovers .)" ] || fail "round $round: temporaries left: $(leftovers .)"
  if [ ${#board_options[@]} -gt 0 ]; then
    [ "$(cd bull && find . -type f | LC_ALL=C sort)" = "$single" ] ||
      fail "round $round: the bulletin folder holds other files than one call writes"
    perl -e 'local $/; for (@ARGV) { open(my $f, "<", $_) or die; $_ = <$f>;
      die "torn page\n" unless /<\/html>\s*\z/ } ' bull/*.HTML bull/index.html ||
      fail "round $round: a page is torn"
    perl -MJSON::PP -e 'local $/; open(my $f, "<", "bull/kst3x.json") or die;
      decode_json(<$f>)' || fail "round $round: kst3x.json does not parse"
    # Twelve runs of one drop file: its fingerprint is logged once.
    [ "$(wc -l <data/kstlog.txt)" = 1 ] || fail "round $round: kstlog.txt: $(cat data/kstlog.txt)"
    for f in ksttots.txt kstweek.txt kstmonth.txt kstyear.txt; do
      [ -s "data/$f" ] || fail "round $round: no data/$f"
    done
  fi
done
# The calls a history by day holds: each date once, as kst30day.txt has it
# where both files list it; and the caller number, on kst30day.txt's line 1.
history_sum() {
  awk 'FNR > 1 && NF > 1 { calls[$1] = $2 } END { for (d in calls) s += calls[d]; print s + 0 }' \
    data/kstdays.txt data/kst30day.txt
}
caller_number() { awk 'NR == 1 { print $2 }' data/kst30day.txt; }

# With the history by day on, the calls' sum over the days and the caller
# number grow by exactly the calls counted, none lost either.
board_options=("HistoryDays = 30")
for round in 1 2; do
  twelve_calls "history round $round"
  [ -f data/kstdays.txt ] && [ -f data/kst30day.txt ] || fail "history round $round: no day files"
  sum=$(history_sum)
  number=$(caller_number)
  [ "$sum" = 12 ] || fail "history round $round: the days hold $sum calls, not 12"
  [ "$number" = 12 ] || fail "history round $round: the caller number is $number, not 12"
  grep -q 'warning' err*.txt && fail "history round $round: $(cat err*.txt)"
done

# day_line DATE CALLS: a day line of CALLS calls, all at 10:00 on node 1.
day_line() {
  local hours nodes
  hours="$(printf ' 0%.0s' $(seq 10)) $2$(printf ' 0%.0s' $(seq 13))"
  nodes=" $2$(printf ' 0%.0s' $(seq 32))"
  printf '%s %d 0 0 |%s |%s\r\n' "$1" "$2" "$hours" "$nodes"
}
# 64 nodes at once on a history whose latest date is yesterday: one of them
# moves the days (the one 30 days ago into kstdays.txt), the others count on today's line behind it; the sum over
# the days and the caller number grow by exactly 64.
board_options=("HistoryDays = 3660" "DaysBulletin = bull/g")
for round in 1 2; do
  new_board
  yesterday=$(date -d yesterday +%m-%d-%Y) month_ago=$(date -d '30 days ago' +%m-%d-%Y)
  { printf 'Calls 1000 since 01-01-2020 record 01-01-2020 90\r\n'
    day_line 01-01-2020 90
    day_line "$(date -d '40 days ago' +%m-%d-%Y)" 7
  } >data/kstdays.txt
  { printf 'Calls 1005 since 01-01-2020 record 01-01-2020 90\r\n'
    day_line "$month_ago" 3
    day_line "$yesterday" 2
  } >data/kst30day.txt
  before=$(history_sum)
  calls_at_once 64 "64 nodes, round $round"
  grep -q 'warning' err*.txt && fail "64 nodes, round $round: $(cat err*.txt)"
  sum=$(history_sum)
  [ "$sum" = $((before + 64)) ] || fail "64 nodes, round $round: the days hold $sum calls, not $((before + 64))"
  [ "$(caller_number)" = 1069 ] || fail "64 nodes, round $round: the caller number is $(caller_number), not 1069"
  grep -q "^$month_ago " data/kstdays.txt && ! grep -q "^$month_ago " data/kst30day.txt ||
    fail "64 nodes, round $round: the day 30 days ago was not moved into kstdays.txt"
  [ -z "$(leftovers .)" ] || fail "64 nodes, round $round: temporaries left: $(leftovers .)"
done
# The caller log on: 64 nodes of one board (16 under wine), each with its own
# folder, settings and caller, calling at once: the log holds every call
# once, whole lines in one piece, and the month counts each caller's first
# sighting once.
nodes=64
[ "${KST3X_TARGET_SYSTEM:-}" = Windows ] && nodes=16
for round in 1 2; do
  rm -rf "$scratch/board" && mkdir -p "$scratch/board" && cd "$scratch/board" || exit 1
  mkdir -p data bull && : >data/KST3X.LST
  pids=()
  for node in $(seq 1 $nodes); do
    mkdir -p "node$node/node"
    printf '%s\r\n' YES ../data node ../bull/a ../bull/b ../bull/c ../bull/d ../bull/e ../bull/f x y \
      "CallLog = 30" "Periods = month" >"node$node/kst3x.cfg"
    drop_file "CALLER $node" "$node" >"node$node/node/DOOR.SYS"
  done
  for node in $(seq 1 $nodes); do
    (cd "node$node" && exec "$bin" >out.txt 2>err.txt) &
    pids+=($!)
  done
  for node in $(seq 1 $nodes); do
    wait "${pids[$((node - 1))]}" ||
      fail "log round $round, node $node: status $?: $(cat "node$node/err.txt")"
  done
  lines=$(wc -l <data/kstlog.txt)
  [ "$lines" = $nodes ] || fail "log round $round: $lines lines in kstlog.txt for $nodes calls"
  names=$(cut -c 25-49 data/kstlog.txt | LC_ALL=C sort -u | wc -l)
  [ "$names" = $nodes ] || fail "log round $round: $names callers in the log for $nodes"
  # Each line whole: its fingerprint and line end where a line written in one piece has them.
  bad=$(LC_ALL=C grep -cv $'^[0-9][0-9]-[0-9][0-9]-[0-9]\{4\} .* [0-9a-f]\{16\}\r$' data/kstlog.txt)
  [ "$bad" = 0 ] || fail "log round $round: $bad lines of the log are not whole"
  calls=$(awk 'NR > 1 { calls += $(NF - 5) } END { print calls + 0 }' data/kstmonth.txt)
  [ "$calls" = $nodes ] || fail "log round $round: the month counts $calls calls of $nodes"
  [ -z "$(leftovers .)" ] || fail "log round $round: temporaries left: $(leftovers .)"
done

# A data folder the runs may search but not read (its files made first, by
# one call), by a user whom its mode binds: 32 nodes at once, every call
# counted.
if [ "${KST3X_TARGET_SYSTEM:-}" != Windows ]; then
  board_options=()
  open_scratch
  for round in 1 2 3; do
    new_board
    "$bin" >out.txt 2>err.txt || fail "unreadable folder, round $round: the first call: $(cat err.txt)"
    [ "$(id -u)" = 0 ] && chown -R 65534:65534 "$scratch/board"
    chmod 0333 data
    pids=()
    for node in $(seq 1 32); do
      as_ordinary "$bin" >"out$node.txt" 2>"err$node.txt" &
      pids+=($!)
    done
    for node in $(seq 1 32); do
      wait "${pids[$((node - 1))]}" ||
        fail "unreadable folder, round $round, run $node: status $?: $(cat "err$node.txt")"
      [ -s "err$node.txt" ] && fail "unreadable folder, round $round, run $node: $(cat "err$node.txt")"
    done
    chmod 0755 data
    [ "$(sed -n 7p data/ksttimes.txt)" = $' 33 \r' ] ||
      fail "unreadable folder, round $round: $(sed -n 7p data/ksttimes.txt) calls, not 33"
  done
fi
echo ok
