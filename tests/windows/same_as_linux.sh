#!/usr/bin/env bash
# kst3x.exe writes every file the Linux build writes, byte for byte: the
# console text, the statistics files, the bulletins, every twin, the web pages
# and the JSON file, for drop files shaped as each host writes them, read
# with that host's option lines and every format asked for. Both run under
# libfaketime with the clock frozen at one moment (wine's time calls reach
# the system's clock_gettime, which libfaketime answers), in UTC, so dates
# and times compare unmasked.
# Usage: same_as_linux.sh BUILD TOP LINUX_KST3X [KST3X_EXE]
# (KST3X_EXE: another kst3x.exe, such as the zip's, run through BUILD's wine)
set -u
build=$(cd "$1" && pwd)
top=$(cd "$2" && pwd)
. "$top/tests/scripts/lib.sh"
exe=${4:-$build/kst3x.exe}
[ -x "$3" ] || skip "no Linux build at $3 to compare with"
linux=$(absolute_path "$3")
exe=$(absolute_path "$exe")
command -v faketime >/dev/null || skip "no faketime (scripts/install-test-tools.sh)"
make_scratch
# Only the programs' clock is frozen: wineserver keeps the real one (a frozen
# server's timeouts never expire), and so do the monotonic clocks and the
# files' times (wine tells from them whether its prefix needs updating, and
# says so on standard error). A first run outside the clock lets wine bring
# the prefix up to date before the runs whose output is compared; then a
# wine cmd reading from a pipe this script holds open keeps wineserver up
# between the runs (a server that stops as a run starts fails that run). It
# ends with the script, when the pipe closes.
export TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME_SKIP_CMDS=wineserver,wineserver64 NO_FAKE_STAT=1
frozen="2026-12-22 18:37:42"
"$build/wine/run" cmd /c exit >/dev/null 2>&1
mkfifo "$scratch/keep"
"$build/wine/run" cmd <"$scratch/keep" >/dev/null 2>&1 &
exec 9>"$scratch/keep"

# A drop file as host $1 writes it, for caller $2 (1 to 3) named $3.
host_drop() {
  local host=$1 k=$2 name=$3 n v eol=$'\r\n' lines=52 port=COM1: speed=38400 l44 l45 town
  town="SPRINGFIELD, IL"
  l44=$(printf '%02d:%02d' $((8 + 5 * k)) $((7 * k))) l45=$l44
  case $host in
    wwiv) eol=$'\n' l45=00:01 ;;
    enigma) speed=57600 l44=$(printf '%02d:%02d' $((k + 1)) $((7 * k))) l45=$l44 ;;
    synchronet) l45=21:30 ;;
    mystic) l44=21:30 l45=21:30 ;;
    gamesrv) speed=57600 l44=00:00 l45=00:00 name="Zo$(printf '\xc3\xab') $name" ;;
    vision3) l44=00:00 l45=00:00 ;;
    maximus) eol=$'\n' lines=31 speed=57600 ;;
    local) port=COM0: ;;
    longtown) town="Llanfairpwllgwyngyll, Anglesey, UK" ;;
  esac
  for n in $(seq 1 "$lines"); do
    case $n in
      1) v=$port ;; 2) v=$speed ;; 10) v=$name ;; 11) v=$town ;;
      16) v=$((10 + 7 * k)) ;; 28) v=$((3 * k + 1)) ;; 29) v=$((50 - 2 * k)) ;;
      44) v=$l44 ;; 45) v=$l45 ;; 49) v=$((100 * k)) ;; 50) v=$((900 - 10 * k)) ;;
      52) v=$((k * k)) ;; *) v=0 ;;
    esac
    printf '%s%s' "$v" "$eol"
  done
}

# The option lines of host $1's board.
host_options() {
  case $1 in
    wwiv | synchronet) echo "CallTime = line44" ;;
    enigma) printf '%s\n' "CallTime = clock" "Speed 57600 = Telnet" ;;
    mystic | vision3) printf '%s\n' "CallTime = clock" "Speed 38400 = Telnet" ;;
    gamesrv) printf '%s\n' "CallTime = clock" "DropFileText = utf-8" "Speed 57600 = Telnet" ;;
    maximus) printf '%s\n' "DropFileLines = 31" "Speed 57600 = Telnet" ;;
    local) echo "LocalWhen = port" ;;
    longtown) echo "LongValues = cut" ;;
  esac
}

run_board() {
  local dir=$1 host=$2 k
  shift 2
  mkdir -p "$dir" && cp -R "$top/example/." "$dir/"
  { host_options "$host"
    echo "Formats = ans, utf8ans, asc, pipe, pcb, ctrla, html, json"; } |
    sed 's/$/\r/' >>"$dir/kst3x.cfg"
  for k in 1 2 3; do
    host_drop "$host" "$k" "CALLER $k" >"$dir/node/DOOR.SYS"
    (cd "$dir" && faketime -f "$frozen" "$@" >>console.txt 2>&1) ||
      fail "$host: status $? for caller $k: $(tail -n3 "$dir/console.txt")"
  done
  (cd "$dir" && faketime -f "$frozen" "$@" /RT >>console.txt 2>&1) || fail "$host /RT: status $?"
}

compared=0
for host in wwiv enigma synchronet mystic gamesrv vision3 maximus local longtown; do
  run_board "$scratch/$host/linux" "$host" "$linux"
  run_board "$scratch/$host/windows" "$host" "$build/wine/run" "$exe"
  grep -qs "CALLER 3" "$scratch/$host/linux/data/kstlst10.txt" ||
    [ "$host" = local ] || fail "$host: the callers were not ranked"
  while read -r f; do
    [ -f "$scratch/$host/windows/$f" ] || fail "$host: kst3x.exe wrote no $f"
    cmp -s "$scratch/$host/linux/$f" "$scratch/$host/windows/$f" || fail "$host: $f differs:
$(diff <(od -c "$scratch/$host/linux/$f") <(od -c "$scratch/$host/windows/$f") | head -n 8)"
    compared=$((compared + 1))
  done < <(cd "$scratch/$host/linux" && find . -type f ! -path ./callers/\* | LC_ALL=C sort)
  extra=$(cd "$scratch/$host/windows" && find . -type f ! -name kst3x.lck | while read -r f; do
    [ -e "$scratch/$host/linux/$f" ] || echo "$f"; done)
  [ -z "$extra" ] || fail "$host: kst3x.exe wrote more: $extra"
done
echo "ok: $compared files the same"
