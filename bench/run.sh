#!/usr/bin/env bash
# The benchmark, in one command from a clean clone:
#
#   bench/run.sh
#
# Builds a Release tree with the benchmark programs in build-bench/, lays out
# a populated board in a temporary directory, times the analyzer and the I/O
# floor (bench/floor.cpp) beside it, and writes bench/RESULTS.md.
# BENCH_RUNS (default 200) sets the runs of the normal and reset calls;
# BENCH_NODE_LOOPS (default 15) the calls each node makes in a round of the
# node loads; BENCH_BASELINE may name another kst3x binary (an older build),
# measured beside the analyzer in the node loads and the failing start-up;
# BENCH_ONLY=log runs only the caller log's cases and prints their figures
# instead of writing the results (BENCH_ROLL_RUNS, default 11, sets the runs
# of its day-rollover case, which copies a 150 MB log before each);
# BENCH_NOTE adds a paragraph under the title of the results, and a
# "## Notes" section at the end of the old results is carried over;
# TMPDIR chooses where the board and the large input files go (about 200 MB
# at peak; a disk, not tmpfs, for figures that mean something). Nothing large
# is written inside the source tree. strace, where installed, counts the
# system calls and flushes of one call of each kind.
set -euo pipefail
export LC_ALL=C

source_dir=$(cd "$(dirname "$0")/.." && pwd)
runs=${BENCH_RUNS:-200}
node_loops=${BENCH_NODE_LOOPS:-15}
baseline=${BENCH_BASELINE:-}
only=${BENCH_ONLY:-}
roll_runs=${BENCH_ROLL_RUNS:-11}
cd "$source_dir"
cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
analyzer=$source_dir/build-bench/kst3x
floor=$source_dir/build-bench/bench/kst3x_floor
measure=$source_dir/build-bench/bench/kst3x_measure

work=$(mktemp -d "${TMPDIR:-/tmp}/kst3x-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# --- the board ---------------------------------------------------------------

names=("JOHN SMITH" "MARY JONES" "RAY OLSEN" "ANNA BERG" "PETE KOWALSKI" "LUCY CHEN"
       "OMAR HADDAD" "SARA LINDQVIST" "TOM REILLY" "NINA PETROVA" "IVAN DRAGO" "EVE MOORE")
towns=("SPRINGFIELD, IL" "PORTLAND, OR" "DULUTH, MN" "TROY, NY" "GARY, IN" "RENO, NV"
       "AKRON, OH" "FARGO, ND" "BANGOR, ME" "TULSA, OK" "EUGENE, OR" "OGDEN, UT")
dot=$'\xfa'

# fill TEXT WIDTH left|right: TEXT padded with the middle dot to WIDTH.
fill() {
  local pad=""
  for ((i = ${#1}; i < $2; i++)); do pad+=$dot; done
  if [[ $3 == right ]]; then printf '%s%s' "$1" "$pad"; else printf '%s%s' "$pad" "$1"; fi
}

# settings DATA NODE BULLETINS [line1]: a kst3x.cfg on standard output.
settings() {
  printf '%s\r\n' "${4:-YES}" "$1" "$2" "$3\\TOP10.BBS" "$3\\MSGS.BBS" "$3\\ULS.BBS" \
    "$3\\DLS.BBS" "$3\\LAST10.BBS" "$3\\TIMES.BBS" "The Benchmark Board" "Call again soon!"
}

# drop_file N [NAME]: caller N's 52-line DOOR.SYS on standard output.
drop_file() {
  local n=$1 name=${2:-${names[$(($1 % 12))]}}
  local lines=()
  for ((l = 1; l <= 52; l++)); do lines+=("0"); done
  lines[0]="COM1:"; lines[1]=$((9600 * (1 + n % 6))); lines[9]=$name
  lines[10]=${towns[$((n % 12))]}; lines[13]="********"; lines[15]=$((10 + n * 7 % 500))
  lines[27]=$((n % 40)); lines[28]=$((n * 3 % 90))
  lines[43]=$(printf '%02d:%02d' $((n * 5 % 24)) $((n * 7 % 60))); lines[44]=${lines[43]}
  lines[47]=$((n * 13 % 9000)); lines[48]=$((n * 17 % 20000)); lines[51]=$((n * 11 % 300))
  printf '%s\r\n' "${lines[@]}"
}

# make_board DIR: settings, lock-out list, drop file, ten real lines in every
# ranking file and a call-time file.
make_board() {
  local dir=$1
  mkdir -p "$dir/data" "$dir/node" "$dir/bulletins"
  settings data node bulletins >"$dir/kst3x.cfg"
  printf '%s\r\n' SYSOP "CO SYSOP" "TEST USER" >"$dir/data/KST3X.LST"
  drop_file 1 >"$dir/node/DOOR.SYS"
  : >"$dir/data/kstcalls.txt"; : >"$dir/data/kstmsgs.txt"; : >"$dir/data/kstuls.txt"
  : >"$dir/data/kstdls.txt"; : >"$dir/data/kstlst10.txt"
  for i in $(seq 0 9); do
    local n t
    n=$(fill "${names[$i]}" 25 right); t=$(fill "${towns[$i]}" 30 left)
    printf '%s%s%6d  %s\r\n' "$n" "$t" $((500 - i * 37)) "12-2$i-25" >>"$dir/data/kstcalls.txt"
    printf '%s%s%6d  %s\r\n' "$n" "$t" $((300 - i * 29)) "11-1$i-25" >>"$dir/data/kstmsgs.txt"
    printf '%s%s %6d %7dk\r\n' "$n" "$t" $((90 - i * 7)) $((9000 - i * 611)) >>"$dir/data/kstuls.txt"
    printf '%s%s %6d %7dk\r\n' "$n" "$t" $((190 - i * 17)) $((19000 - i * 1611)) >>"$dir/data/kstdls.txt"
    printf '%s%s %5s  %8s\r\n' "$n" "$t" "2$((i % 4)):1$i" 38400 >>"$dir/data/kstlst10.txt"
  done
  printf ' %s \r\n' 120 31 402 777 512 660 903 381 >"$dir/data/ksttimes.txt"
  printf '01-02-2025 at 13:45:07\r\n' >>"$dir/data/ksttimes.txt"
}

# big_line BYTES: that many "A"s, no line end.
big_line() { head -c "$1" /dev/zero | tr '\0' 'A'; }

# --- measuring -----------------------------------------------------------------

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p; s/^$1=\([^ ]*\).*/\1/p" <<<"$2" | head -n 1; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
ratio() { awk -v a="$(field median_ms "$1")" -v f="$(field median_ms "$2")" 'BEGIN { printf "%.2f", a / f }'; }
rows=()
row() { rows+=("| $1 | $(field median_ms "$2") ms | $(mb "$(field max_rss_kb "$2")") MB | $(field runs "$2") | $(field failed "$2") |"); }
scale_rows=()
# scale_row CASE BYTES ANALYZER FLOOR: one line of the scaling table.
scale_row() {
  local a f per_mb
  a=$(field median_ms "$3"); f=$(field median_ms "$4")
  per_mb=$(awk -v a="$a" -v f="$f" -v b="$2" 'BEGIN { printf "%.2f", (a - f) / (b / 1e6) }')
  scale_rows+=("| $1 | $2 | $a ms | $(mb "$(field max_rss_kb "$3")") MB | $f ms | $(ratio "$3" "$4") | $per_mb ms | $(field failed "$3") |")
}

# spread PAIRS: "median (10th to 90th percentile)" of the run-by-run ratios.
spread() { echo "$(field pair_ratio_median "$1") ($(field pair_ratio_p10 "$1") to $(field pair_ratio_p90 "$1"))"; }
if [[ -z $only ]]; then
# The analyzer and the floor alternate run by run (kst3x_measure with two
# programs), so a slow moment of the disk falls on both alike.
echo "normal call, analyzer and floor ($runs runs each)"
make_board "$work/board"
both=$("$measure" -n "$runs" -C "$work/board" -- "$analyzer" -- "$floor")
normal=$(sed -n 1p <<<"$both"); normal_floor=$(sed -n 2p <<<"$both"); normal_pairs=$(sed -n 3p <<<"$both")
echo "reset run, analyzer and floor"
both=$("$measure" -n "$runs" -C "$work/board" -- "$analyzer" /RT -- "$floor" /RT)
reset=$(sed -n 1p <<<"$both"); reset_floor=$(sed -n 2p <<<"$both"); reset_pairs=$(sed -n 3p <<<"$both")
echo "fresh board, analyzer and floor"
make_board "$work/fresh"
both=$("$measure" -n "$((runs / 2))" -C "$work/fresh" -e "$work/fresh/data" -- "$analyzer" -- "$floor")
fresh=$(sed -n 1p <<<"$both"); fresh_floor=$(sed -n 2p <<<"$both"); fresh_pairs=$(sed -n 3p <<<"$both")
# day_lines FIRST LAST: the day lines of the dates FIRST to LAST days ago,
# oldest first, 24 calls on each, one an hour on nodes 1 to 8.
day_lines() {
  local hours nodes
  hours=$(printf ' 1%.0s' $(seq 24)); nodes="$(printf ' 3%.0s' $(seq 8))$(printf ' 0%.0s' $(seq 25))"
  seq "$1" -1 "$2" | sed 's/.*/& days ago/' | date -f - +%m-%d-%Y |
    sed "s/\$/ 24 2 1 |$hours |$nodes"$'\r/'
}
board_line() { echo "Calls $((3660 * 24 + 1000)) since 01-01-2010 record 06-01-2012 90"$'\r'; }
# The same board with history on and off, the calls alternating. The history
# is full (3660 dates) and ends today: its kstdays.txt holds the older dates,
# its kst30day.txt the last 30 days (the first warm-up call splits a
# one-file history so), and every call with history replaces kst30day.txt.
echo "history by day: HistoryDays = 3660 with a full history, and without ($runs runs each)"
make_board "$work/history"
settings data node bulletins >"$work/history/plain.cfg"
{ cat "$work/history/plain.cfg"; printf 'HistoryDays = 3660\r\nDaysBulletin = bulletins\\DAYS.BBS\r\n'; } \
  >"$work/history/days.cfg"
{ board_line; day_lines 3659 0; } >"$work/history/data/kstdays.txt"
sync
both=$("$measure" -n "$runs" -C "$work/history" -- "$analyzer" --config days.cfg -- "$analyzer" --config plain.cfg)
history=$(sed -n 1p <<<"$both"); history_off=$(sed -n 2p <<<"$both"); history_pairs=$(sed -n 3p <<<"$both")
# The first call of a date: kst30day.txt, put back before each run, ends
# yesterday, so every call with history moves the day 30 days ago into a
# kstdays.txt of 3630 dates (some 500 KB), cuts its oldest and flushes the
# folder between the two files.
echo "history by day: the first call of a date, and without ($runs runs each)"
make_board "$work/rollover"
cp "$work/history/"*.cfg "$work/rollover/"
{ board_line; day_lines 3660 31; } >"$work/rollover/data/kstdays.txt"
mkdir -p "$work/rollover/recent"
{ board_line; day_lines 30 1; } >"$work/rollover/recent/kst30day.txt"
sync
both=$("$measure" -n "$runs" -C "$work/rollover" -s "$work/rollover/recent:$work/rollover/data/kst30day.txt" -- \
  "$analyzer" --config days.cfg -- "$analyzer" --config plain.cfg)
rollover=$(sed -n 1p <<<"$both"); rollover_off=$(sed -n 2p <<<"$both"); rollover_pairs=$(sed -n 3p <<<"$both")
fi
# The caller log. log_lines N: N lines of kstlog.txt dated today, each with
# its own fingerprint. period_files DIR CALLERS: ksttots.txt and kstmonth.txt
# of that many callers, the month today's.
log_lines() {
  awk -v n="$1" -v d="$(date +%m-%d-%Y)" -v name="$(fill "JOHN SMITH" 25 right)" \
    -v town="$(fill "SPRINGFIELD, IL" 30 left)" 'BEGIN {
      for (i = 1; i <= n; i++)
        printf "%s 21:30     1 %s %s    38400 %d 12 7 350 19 1200 %016x\r\n", d, name, town, 40 + i, i
    }'
}
period_files() {
  local first last
  first=$(date +%m-01-%Y); last=$(date -d "$(date +%Y-%m-01) +1 month -1 day" +%m-%d-%Y)
  awk -v n="$2" 'BEGIN { printf "0000000000000000\r\n"
    for (i = 1; i <= n; i++) printf "%-25s %d 5 1 20 2 40\r\n", "CALLER " i, 10 + i }' >"$1/ksttots.txt"
  awk -v n="$2" -v first="$first" -v last="$last" 'BEGIN {
    printf "%s %s 0000000000000000\r\n", first, last
    for (i = 1; i <= n; i++) printf "%-25s %30s %s %d 5 1 20 2 40\r\n", "CALLER " i, "TOWN", first, i % 90 + 1
  }' >"$1/kstmonth.txt"
}
# log_board DIR DATA LINES CALLERS: a data folder DATA beside the board's,
# its log and period files, and DATA.cfg asking for them.
log_board() {
  cp -r "$1/data" "$1/$2"
  log_lines "$3" >"$1/$2/kstlog.txt"
  period_files "$1/$2" "$4"
  { settings "$2" node bulletins
    printf 'CallLog = 400\r\nPeriods = month\r\nPeriodBulletin month callers = bulletins\\MONTH.BBS\r\n'
  } >"$1/$2.cfg"
}
# A new drop file before each run, so that every call is logged: the same
# drop file again would be a rerun, found in the log's last lines.
echo "caller log: 1,000,000 logged lines against 1,000; 5,000 callers this month against 50"
make_board "$work/log"
mkdir -p "$work/log/drops"
# A caller of its own for each: a name seen again, a lap later, has the same
# totals and gains nothing, never less.
for i in $(seq 1 64); do drop_file "$((i + 100))" "LOG CALLER $i" >"$work/log/drops/$(printf '%03d' "$i")"; done
log_board "$work/log" million 1000000 50
log_board "$work/log" thousand 1000 50
log_board "$work/log" many 1000 5000
log_board "$work/log" few 1000 50
sync
both=$("$measure" -n "$runs" -C "$work/log" -s "$work/log/drops:$work/log/node/DOOR.SYS" -- \
  "$analyzer" --config million.cfg -- "$analyzer" --config thousand.cfg)
log_million=$(sed -n 1p <<<"$both"); log_thousand=$(sed -n 2p <<<"$both"); log_pairs=$(sed -n 3p <<<"$both")
both=$("$measure" -n "$runs" -C "$work/log" -s "$work/log/drops:$work/log/node/DOOR.SYS" -- \
  "$analyzer" --config many.cfg -- "$analyzer" --config few.cfg)
month_many=$(sed -n 1p <<<"$both"); month_few=$(sed -n 2p <<<"$both"); month_pairs=$(sed -n 3p <<<"$both")
# The day's first call rewrites the log without its lines older than
# CallLog = 400 days: 1,000,000 lines, the first 10,000 of them 401 days old
# and the rest yesterday's, restored (and synced) before each run; against
# dd copying the same log once, flushed (conv=fsync), into an emptied folder.
echo "caller log: the day-rollover call against dd copying the log ($roll_runs runs each)"
log_board "$work/log" roll 1000 50
mkdir -p "$work/rollsrc" "$work/log/ddout"
awk -v n=1000000 -v old="$(date -d '-401 days' +%m-%d-%Y)" -v d="$(date -d yesterday +%m-%d-%Y)" \
  -v name="$(fill "JOHN SMITH" 25 right)" -v town="$(fill "SPRINGFIELD, IL" 30 left)" 'BEGIN {
    for (i = 1; i <= n; i++)
      printf "%s 21:30     1 %s %s    38400 %d 12 7 350 19 1200 %016x\r\n", i <= 10000 ? old : d, name, town, 40 + i, i
  }' >"$work/rollsrc/kstlog.txt"
roll_bytes=$(stat -c %s "$work/rollsrc/kstlog.txt")
both=$("$measure" -n "$roll_runs" -w 1 -y 1 -C "$work/log" -s "$work/rollsrc:$work/log/roll/kstlog.txt" \
  -e "$work/log/ddout" -- "$analyzer" --config roll.cfg -- \
  "$(command -v dd)" if=roll/kstlog.txt of=ddout/copy.txt bs=1M conv=fsync status=none)
roll=$(sed -n 1p <<<"$both"); roll_dd=$(sed -n 2p <<<"$both"); roll_pairs=$(sed -n 3p <<<"$both")
roll_kept=$(wc -l <"$work/log/roll/kstlog.txt")
# log_figures: the caller log's rows and ratios.
log_figures() {
  echo "Caller log, 1,000,000 lines ÷ 1,000 (ratio of the medians): **$(ratio "$log_million" "$log_thousand")**"
  echo "(goal: at most 1.05), run by run $(spread "$log_pairs"); 5,000 callers this month ÷ 50:"
  echo "**$(ratio "$month_many" "$month_few")** (goal: at most 1.3), run by run $(spread "$month_pairs");"
  echo "the day-rollover call ($roll_bytes bytes, $roll_kept lines after it) ÷ dd copying the log with"
  echo "conv=fsync: **$(ratio "$roll" "$roll_dd")** (goal: at most 1.5), run by run $(spread "$roll_pairs")."
  echo "Peak RSS of every caller-log call at most 8 MB."
}
log_rows() {
  row "caller log of 1,000,000 lines, 50 callers this month: kst3x" "$log_million"
  row "caller log of 1,000 lines, 50 callers this month: kst3x" "$log_thousand"
  row "caller log of 1,000 lines, 5,000 callers this month: kst3x" "$month_many"
  row "caller log of 1,000 lines, 50 callers this month (again, beside 5,000): kst3x" "$month_few"
  row "caller log, the day's first call drops 10,000 of 1,000,000 lines: kst3x" "$roll"
  row "the same log copied by dd conv=fsync" "$roll_dd"
}
if [[ $only == log ]]; then
  log_rows
  echo "| case | median wall | peak RSS | runs | failed |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  echo
  log_figures
  exit 0
fi
echo "failing run (no kst3x.cfg)"
mkdir -p "$work/nothing"
failing_programs=(-- "$analyzer")
[[ -n $baseline ]] && failing_programs+=(-- "$baseline")
both=$("$measure" -n "$runs" -C "$work/nothing" "${failing_programs[@]}" 2>/dev/null)
failing=$(sed -n 1p <<<"$both"); failing_baseline=$(sed -n 2p <<<"$both")
row "normal call: kst3x" "$normal"; row "normal call: floor" "$normal_floor"
row "reset run: kst3x /RT" "$reset"; row "reset run: floor /RT" "$reset_floor"
row "fresh board (empty data folder): kst3x" "$fresh"; row "fresh board: floor" "$fresh_floor"
row "history by day, HistoryDays = 3660, full history: kst3x" "$history"
row "the same board without history: kst3x" "$history_off"
row "history by day, the first call of a date (days moved): kst3x" "$rollover"
row "the same board without history: kst3x" "$rollover_off"
log_rows
row "failing run, no kst3x.cfg: kst3x" "$failing"
[[ -n $baseline ]] && row "failing run, no kst3x.cfg: baseline" "$failing_baseline"
ratio=$(ratio "$normal" "$normal_floor")
reset_ratio=$(ratio "$reset" "$reset_floor")
fresh_ratio=$(ratio "$fresh" "$fresh_floor")

# System calls and flushes of one call, counted by strace -c.
# syscalls DIR [ARGS...]: "calls fsyncs stats unlinks chown+chmod" of one run.
syscalls() {
  local dir=$1 out=$work/strace.txt
  shift
  (cd "$dir" && strace -f -c -o "$out" "$@" >/dev/null 2>&1) || true
  awk '
    $NF == "total" { total = $(NF - 2) }
    $NF ~ /^(fsync|fdatasync)$/ { flush += $4 }
    $NF ~ /^(newfstatat|lstat|stat|statx|fstat)$/ { stats += $4 }
    $NF ~ /^(unlink|unlinkat)$/ { unlinks += $4 }
    $NF ~ /^(fchown|fchmod)$/ { owner += $4 }
    END { printf "%d %d %d %d %d", total, flush, stats, unlinks, owner }' "$out"
}
count_rows=()
# count_row CASE DIR PROGRAM [ARGS...] (the board DIR is left as the call leaves it)
count_row() {
  local name=$1 dir=$2 c
  shift 2
  read -r -a c <<<"$(syscalls "$dir" "$@")"
  count_rows+=("| $name | ${c[0]} | ${c[1]} | ${c[2]} | ${c[3]} | ${c[4]} |")
}
if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
  echo "system calls (strace -c)"
  count_row "normal call: kst3x" "$work/board" "$analyzer"
  count_row "normal call: floor" "$work/board" "$floor"
  count_row "reset run: kst3x /RT" "$work/board" "$analyzer" /RT
  count_row "reset run: floor /RT" "$work/board" "$floor" /RT
  rm -f "$work/fresh/data/"*; count_row "fresh board: kst3x" "$work/fresh" "$analyzer"
  rm -f "$work/fresh/data/"*; count_row "fresh board: floor" "$work/fresh" "$floor"
fi

# scale NAME FILE-IN-BOARD RUNS: the analyzer and the floor with FILE replaced
# before each run by the one file in $work/big (a run may rewrite it).
scale() {
  rm -rf "$work/scale"; make_board "$work/scale"
  echo "scaling: $1"
  local bytes both
  bytes=$(stat -c %s "$work/big/"*)
  sync  # the large file is on disk before the runs, not written back during them
  both=$("$measure" -n "$3" -w 1 -C "$work/scale" -s "$work/big:$work/scale/$2" -- "$analyzer" -- "$floor" 2>/dev/null)
  scale_row "$1" "$bytes" "$(sed -n 1p <<<"$both")" "$(sed -n 2p <<<"$both")"
  rm -rf "$work/big"
  sync
}
# The large files are made from an untouched board, not one the runs above
# have rewritten.
make_board "$work/pristine"
# The huge drop-file line is the password (line 14), which is read whole and
# dropped, so the call goes on as a normal one and the floor stays comparable.
# (A huge name or town ends the call early: the drop file is then invalid.)
drop_file 1 >"$work/drop.sys"
for size in 1 10 100; do
  mkdir -p "$work/big"
  { head -n 13 "$work/drop.sys"; big_line $((size * 1000000)); printf '\r\n'; tail -n 38 "$work/drop.sys"; } \
    >"$work/big/DOOR.SYS"
  scale "drop file, one ${size} MB line" node/DOOR.SYS 5
done
mkdir -p "$work/big"
{ big_line 100000000; printf '\r\n'; tail -n 9 "$work/pristine/data/kstcalls.txt"; } >"$work/big/kstcalls.txt"
scale "ranking file, one 100 MB line" data/kstcalls.txt 5
mkdir -p "$work/big"
{ big_line 100000000; printf '\r\nSYSOP\r\n'; } >"$work/big/KST3X.LST"
scale "lock-out list, one 100 MB line" data/KST3X.LST 5
mkdir -p "$work/big"
{ head -n 8 "$work/pristine/data/ksttimes.txt"; big_line 100000000; printf '\r\n'; } >"$work/big/ksttimes.txt"
scale "call-time file, one 100 MB since-line" data/ksttimes.txt 5
mkdir -p "$work/big"
settings data node bulletins >"$work/settings.cfg"
{ printf 'YES ;'; big_line 100000000; printf '\r\n'; tail -n 10 "$work/settings.cfg"; } >"$work/big/kst3x.cfg"
scale "settings, one 100 MB comment" kst3x.cfg 5
mkdir -p "$work/big"
{ head -n 9 "$work/settings.cfg"; big_line 100000000; printf '\r\n'; tail -n 1 "$work/settings.cfg"; } >"$work/big/kst3x.cfg"
scale "settings, a 100 MB first footer (value)" kst3x.cfg 5
mkdir -p "$work/big"
{ head -n 10 "$work/settings.cfg"; big_line 100000000; printf '\r\n'; } >"$work/big/kst3x.cfg"
scale "settings, a 100 MB second footer (value)" kst3x.cfg 5
mkdir -p "$work/big"
{ head -n 3 "$work/settings.cfg"; printf 'bulletins\\'; big_line 100000000; printf '\r\n'; tail -n 7 "$work/settings.cfg"; } \
  >"$work/big/kst3x.cfg"
scale "settings, a 100 MB bulletin path (value; the run fails)" kst3x.cfg 5

# Two boards, one for each program; ten rounds of 100 calls alternate
# between them, so that both see the disk in the same moods.
echo "busy day: 1,000 successive calls"
mkdir -p "$work/callers"
for n in $(seq 1 40); do drop_file "$n" >"$work/callers/$(printf '%02d' "$n").sys"; done
rm -rf "$work/day" "$work/day_floor"; make_board "$work/day"; make_board "$work/day_floor"
sync
day_ms=0; day_floor_ms=0; day_rss=0; day_floor_rss=0; day_failed=0; day_floor_failed=0
for round in $(seq 1 10); do
  one=$("$measure" -n 100 -w 0 -C "$work/day" -s "$work/callers:$work/day/node/DOOR.SYS" -- "$analyzer")
  two=$("$measure" -n 100 -w 0 -C "$work/day_floor" -s "$work/callers:$work/day_floor/node/DOOR.SYS" -- "$floor")
  day_ms=$(awk -v a="$day_ms" -v b="$(field total_ms "$one")" 'BEGIN { printf "%.1f", a + b }')
  day_floor_ms=$(awk -v a="$day_floor_ms" -v b="$(field total_ms "$two")" 'BEGIN { printf "%.1f", a + b }')
  day_rss=$(( $(field max_rss_kb "$one") > day_rss ? $(field max_rss_kb "$one") : day_rss ))
  day_floor_rss=$(( $(field max_rss_kb "$two") > day_floor_rss ? $(field max_rss_kb "$two") : day_floor_rss ))
  day_failed=$((day_failed + $(field failed "$one")))
  day_floor_failed=$((day_floor_failed + $(field failed "$two")))
done
day="total_ms=$day_ms max_rss_kb=$day_rss failed=$day_failed"
day_floor="total_ms=$day_floor_ms max_rss_kb=$day_floor_rss failed=$day_floor_failed"

# Sustained load: every node of one board calls again as soon as its call
# ends, so the lock is never free for long; the programs take rounds in turn.
node_programs=(-- "$analyzer" -- "$floor" -- "$floor" --poll)
node_names=("kst3x" "floor" "floor, lock tried every 2 ms")
if [[ -n $baseline ]]; then node_programs+=(-- "$baseline"); node_names+=("baseline"); fi
node_rows=()
for count in 8 16 32; do
  echo "$count nodes calling without pause on one board"
  rm -rf "$work/nodes"; make_board "$work/nodes"
  node_dirs=()
  for n in $(seq 1 "$count"); do
    mkdir -p "$work/nodes/node$n/node"
    settings ../data node "..\\bulletins" >"$work/nodes/node$n/kst3x.cfg"
    drop_file "$n" >"$work/nodes/node$n/node/DOOR.SYS"
    node_dirs+=("$work/nodes/node$n")
  done
  joined=$(IFS=:; echo "${node_dirs[*]}")
  out=$("$measure" -n 3 -w 1 -l "$node_loops" -j "$joined" "${node_programs[@]}")
  for i in "${!node_names[@]}"; do
    line=$(sed -n "$((i + 1))p" <<<"$out")
    node_rows+=("| $count | ${node_names[$i]} | $(field median_ms "$line") ms | $(field wait_median_ms "$line") ms |"\
" $(field wait_p99_ms "$line") ms | $(field wait_max_ms "$line") ms | $(field overtaken_max "$line") |"\
" $(field runs "$line") | $(field failed "$line") |")
  done
done

# --- the report ----------------------------------------------------------------

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
# A "## Notes" section written by hand at the end of the results is kept.
notes=$(sed -n '/^## Notes/,$p' "$source_dir/bench/RESULTS.md" 2>/dev/null || true)
{
  echo "# Benchmark results"
  echo
  if [[ -n ${BENCH_NOTE:-} ]]; then echo "$BENCH_NOTE"; echo; fi
  echo "Written by \`bench/run.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC') at commit" \
    "$(git -C "$source_dir" rev-parse --short HEAD 2>/dev/null || echo unknown)."
  echo
  echo "- machine: ${cpu:-unknown CPU}, $(nproc) logical CPUs, $(uname -sr) $(uname -m)"
  echo "- file system of the board: $(df -T "$work" | awk 'NR == 2 { print $2 }')"
  echo "- command: \`bench/run.sh\` (BENCH_RUNS=$runs)"
  echo "- each figure is measured by \`kst3x_measure\` (fork, exec, wait4): median wall time"
  echo "  and the largest peak resident set of the runs; standard output is /dev/null."
  echo
  echo "| case | median wall | peak RSS | runs | failed |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  echo
  echo "Analyzer ÷ floor (ratio of the medians), normal call: **$ratio** (goal: at most 1.0)."
  echo "Run by run, median and 10th to 90th percentile of the ratio: normal call $(spread "$normal_pairs");"
  echo "reset run $reset_ratio, $(spread "$reset_pairs"); fresh board $fresh_ratio, $(spread "$fresh_pairs")."
  echo
  echo "History by day on ÷ off, HistoryDays = 3660 and a full history (ratio of the medians):"
  echo "**$(ratio "$history" "$history_off")** (goal: at most 1.20; peak RSS under 4 MB);"
  echo "run by run $(spread "$history_pairs"). The first call of a date, which also replaces"
  echo "kstdays.txt and flushes the folder once more: $(ratio "$rollover" "$rollover_off"),"
  echo "run by run $(spread "$rollover_pairs")."
  echo
  log_figures
  echo
  if ((${#count_rows[@]})); then
    echo "System calls of one call (\`strace -f -c\`; stats are every stat, lstat and fstat;"
    echo "flushes are fsync and fdatasync):"
    echo
    echo "| case | system calls | flushes | stats | unlinks | fchown + fchmod |"
    echo "|---|---|---|---|---|---|"
    printf '%s\n' "${count_rows[@]}"
    echo
  fi
  echo "Scaling: one file of the board holds one huge line; the analyzer and the floor"
  echo "alternate. The last column is the analyzer's time beyond the floor per MB of input."
  echo
  echo "| case | bytes of the file | kst3x median | kst3x peak RSS | floor median | ÷ floor | beyond floor per MB | kst3x failed |"
  echo "|---|---|---|---|---|---|---|---|"
  printf '%s\n' "${scale_rows[@]}"
  echo
  echo "| load | kst3x | floor | ÷ floor | kst3x peak RSS | failed runs (kst3x, floor) |"
  echo "|---|---|---|---|---|---|"
  echo "| busy day: 1,000 successive calls, total wall | $(field total_ms "$day") ms |" \
    "$(field total_ms "$day_floor") ms | $(awk -v a="$(field total_ms "$day")" -v f="$(field total_ms "$day_floor")" 'BEGIN { printf "%.2f", a / f }') |" \
    "$(mb "$(field max_rss_kb "$day")") MB | $(field failed "$day"), $(field failed "$day_floor") |"
  echo
  echo "Nodes of one board calling without pause ($node_loops calls a node, 3 rounds): the wait for"
  echo "the lock is estimated as the time from a call's start to the end of the call that finished"
  echo "just before it (runs through the lock finish in the order they get it); overtaken is the"
  echo "most calls that started after one call and finished before it."
  echo
  echo "| nodes | program | median call | median wait | 99th percentile wait | longest wait | most overtaken | calls | failed |"
  echo "|---|---|---|---|---|---|---|---|---|"
  printf '%s\n' "${node_rows[@]}"
  echo
  echo "Goals: peak memory under 4 MB for a normal call and under 8 MB with 100 MB lines;"
  echo "time growing linearly with the bytes read."
  if [[ -n $notes ]]; then echo; echo "$notes"; fi
} >"$source_dir/bench/RESULTS.md"
echo "wrote bench/RESULTS.md"
