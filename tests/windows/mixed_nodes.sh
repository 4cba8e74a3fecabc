#!/usr/bin/env bash
# Sixty-four nodes of one board on one data folder, half run by the Linux
# build and half by kst3x.exe under wine, all finishing calls at once, some
# killed (SIGKILL) at random moments; three rounds. Both builds lock byte 0 of
# kst3x.lck, so: every run that was not killed is counted exactly once, a
# killed run's call at most once, and the chart and the rankings agree.
set -u
build=$1
top=$2
linux=$3
fail() { echo "FAIL: $*"; exit 1; }
[ -x "$linux" ] || { echo "SKIP: no Linux build at $linux to run beside"; exit 77; }
command -v wine >/dev/null || { echo "SKIP: wine is not installed"; exit 77; }
[ -d "$build/wineprefix/dosdevices" ] || { echo "SKIP: no wine prefix in $build yet"; exit 77; }
. "$top/tests/scripts/lib.sh"
make_scratch
cd "$scratch" || exit 1
seed=${KST3X_SEED:-$(date +%s)}
RANDOM=$seed
echo "seed $seed (KST3X_SEED=$seed repeats the kills)"

nodes=64 killed_per_round=12
# Node n: L01..L32 run the Linux build and call at 01:15, W01..W32 kst3x.exe
# at 22:15, so the chart's first band counts the Linux runs and its last the
# Windows runs.
name_of() { if [ "$1" -le 32 ]; then printf 'L%02d' "$1"; else printf 'W%02d' $(($1 - 32)); fi; }

make_board
printf 'LockWait = 300\r\n' >>kst3x.cfg
band() { sed -n "${1}p" data/ksttimes.txt 2>/dev/null | tr -dc 0-9; }
linux_before=0 windows_before=0

for round in 1 2 3; do
  # Each node's caller values in each ranking: a shuffle per ranking, above
  # every value of the rounds before, so this round's callers fill the top ten.
  declare -A value=()
  for ranking in calls msgs uls dls; do
    mapfile -t order < <(seq 1 $nodes | while read -r n; do echo "$RANDOM $n"; done | sort -n |
      cut -d' ' -f2)
    for i in $(seq 0 $((nodes - 1))); do value[$ranking,${order[$i]}]=$((round * 1000 + i + 1)); done
  done
  for n in $(seq 1 $nodes); do
    mkdir -p "node$n"
    for line in $(seq 1 52); do
      case $line in
        1) v=COM1: ;; 2) v=38400 ;; 10) v="R$round $(name_of "$n")" ;; 11) v="SPRINGFIELD, IL" ;;
        16) v=${value[calls,$n]} ;; 28) v=${value[uls,$n]} ;; 29) v=${value[dls,$n]} ;;
        52) v=${value[msgs,$n]} ;;
        44|45) if [ "$n" -le 32 ]; then v=01:15; else v=22:15; fi ;;
        *) v=0 ;;
      esac
      printf '%s\r\n' "$v"
    done >"node$n/DOOR.SYS"
  done

  # The shell's own note of each killed job goes aside.
  exec 3>&2 2>>"$scratch/shell.txt"
  pids=()
  for n in $(seq 1 $nodes); do
    if [ "$n" -le 32 ]; then run=("$linux"); else run=("$build/wine/kst3x"); fi
    "${run[@]}" --drop-file "node$n/DOOR.SYS" >"out$n.txt" 2>"err$n.txt" &
    pids[n]=$!
  done
  # The kills: random nodes of each build at random moments while that
  # build's runs are still going (the Linux runs end within a second or so,
  # kst3x.exe under wine takes longer to start).
  victims=$( (seq 1 32 | while read -r n; do echo "$RANDOM $n $((RANDOM % 500))"; done | sort -n |
      head -$((killed_per_round / 2))
    seq 33 $nodes | while read -r n; do echo "$RANDOM $n $((RANDOM % 2000))"; done | sort -n |
      head -$((killed_per_round / 2))) | while read -r _ n at; do echo "$at $n"; done | sort -n)
  start=$(date +%s%N)

  while read -r at n; do
    now=$((($(date +%s%N) - start) / 1000000))
    [ "$at" -gt "$now" ] && sleep "$(((at - now) / 1000)).$(printf %03d $(((at - now) % 1000)))"
    kill -KILL "${pids[n]}" 2>/dev/null
  done <<<"$victims"

  declare -A fate=()
  survivors_linux=0 survivors_windows=0 killed_linux=0 killed_windows=0
  for n in $(seq 1 $nodes); do
    wait "${pids[n]}" 2>/dev/null; rc=$?
    os=linux; [ "$n" -gt 32 ] && os=windows
    case $rc in
      0) fate[R$round $(name_of "$n")]=counted; eval "survivors_$os=\$((survivors_$os + 1))"
         [ -s "err$n.txt" ] && fail "round $round, node $(name_of "$n"): $(cat "err$n.txt")" ;;
      137) fate[R$round $(name_of "$n")]=killed; eval "killed_$os=\$((killed_$os + 1))" ;;
      *) fail "round $round, node $(name_of "$n"): status $rc: $(cat "err$n.txt")" ;;
    esac
  done
  exec 2>&3 3>&-

  # The chart: each run not killed once, a killed one at most once.
  charted_linux=$(band 1) charted_windows=$(band 8)
  linux_calls=$((charted_linux - linux_before)) windows_calls=$((charted_windows - windows_before))
  for os in linux windows; do
    eval "calls=\$${os}_calls survivors=\$survivors_$os killed=\$killed_$os"
    [ "$calls" -ge "$survivors" ] && [ "$calls" -le $((survivors + killed)) ] ||
      fail "round $round: $calls $os calls charted for $survivors runs and $killed killed"
  done
  linux_before=$charted_linux windows_before=$charted_windows

  # The rankings: ten of this round's callers, each with its own value; every
  # caller not killed whose value beats the tenth is among them, and every
  # killed caller in any ranking was charted (the chart is written first).
  declare -A seen_killed=()
  for ranking in calls msgs uls dls lst10; do
    entries=$(LC_ALL=C perl -ne 'if (/^(R\d [LW]\d\d)\xFA+SPRINGFIELD, IL +(\d+)/) { print "$1 $2\n" }' \
      "data/kst$ranking.txt")
    [ "$(wc -l <<<"$entries")" = 10 ] || fail "round $round: kst$ranking.txt: $entries"
    [ "$(cut -d' ' -f1-2 <<<"$entries" | sort -u | wc -l)" = 10 ] ||
      fail "round $round: a caller twice in kst$ranking.txt: $entries"
    lowest=
    while read -r r node got; do
      caller="$r $node"
      [ "$r" = "R$round" ] || fail "round $round: kst$ranking.txt holds $caller"
      [ "${fate[$caller]:-}" = killed ] && seen_killed[$caller]=1
      [ "$ranking" = lst10 ] && continue
      n=${node:1}; n=$((10#$n)); [ "${node:0:1}" = W ] && n=$((n + 32))
      [ "$got" = "${value[$ranking,$n]}" ] || fail "round $round: $caller has $got in kst$ranking.txt"
      [ -z "$lowest" ] || [ "$got" -lt "$lowest" ] && lowest=$got
    done <<<"$entries"
    [ "$ranking" = lst10 ] && continue
    for n in $(seq 1 $nodes); do
      caller="R$round $(name_of "$n")"
      [ "${fate[$caller]:-}" = counted ] && [ "${value[$ranking,$n]}" -gt "$lowest" ] &&
        ! grep -q "^$caller " <<<"$entries" && fail "round $round: $caller lost from kst$ranking.txt"
    done
  done
  for os in L W; do
    shown=0
    for caller in "${!seen_killed[@]}"; do [ "${caller:3:1}" = $os ] && shown=$((shown + 1)); done
    if [ $os = L ]; then extra=$((linux_calls - survivors_linux)); else extra=$((windows_calls - survivors_windows)); fi
    [ "$shown" -le "$extra" ] || fail "round $round: $shown killed $os callers ranked, $extra charted"
  done
  echo "round $round: $survivors_linux + $survivors_windows runs counted," \
    "$killed_linux + $killed_windows killed ($((linux_calls + windows_calls - survivors_linux - survivors_windows)) of those charted)"
done
echo ok
