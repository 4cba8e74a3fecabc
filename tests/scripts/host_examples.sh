#!/usr/bin/env bash
# Each host's installed example, as a sysop would put it in place with only
# the folder paths changed: its settings file in node1/, kst3x-hook called
# as the settings' "hook:" line says with the host's codes filled in, on a
# drop file shaped as that host writes it. Each caller must be counted with
# the name, town and totals the host wrote, and each twin of the recipe
# written.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
top=$2
make_scratch
bbs=$scratch/bbs

# A drop file on standard output: $1 the number of lines, $2 the line end,
# $3 the line end after the last line, then NUMBER=VALUE pairs over lines of "0".
drop() {
  local count=$1 eol=$2 last=$3 n
  shift 3
  local -a lines
  for ((n = 1; n <= count; n++)); do lines[n]=0; done
  for pair in "$@"; do lines[${pair%%=*}]=${pair#*=}; done
  for ((n = 1; n < count; n++)); do printf '%s%b' "${lines[n]}" "$eol"; done
  printf '%s%b' "${lines[count]}" "$last"
}

# The 52-line caller every host but two writes, in $caller: line 2 $1, lines
# 44 and 45 $2 and $3, line 1 COM1:.
caller52() {
  caller=(1=COM1: 2="$1" 10="JOHN SMITH" 11="SPRINGFIELD, IL" 16=42 28=7 29=19 44="$2" 45="$3"
          48=350 49=1200 52=12)
}

# Sets host $1 up, writes its drop file ($2, from standard input), runs the
# hook line with codes replaced ($3... as CODE=VALUE) in folder $cwd, and
# checks the caller's lines: name field $name_field, speed column $speed.
run_host() {
  local host=$1 dropPath=$2
  shift 2
  local cfg=$top/example/hosts/$host/kst3x.cfg
  [ -f "$cfg" ] || fail "$host: no example settings"
  rm -rf "$bbs"
  mkdir -p "$bbs/kst3x/node1" "$bbs/kst3x/data"
  sed "s|/srv/bbs|$bbs|g" "$cfg" >"$bbs/kst3x/node1/kst3x.cfg"
  sed -e "s|/srv/bbs|$bbs|g" -e "s|/usr/local/bin/kst3x|$bin|" "$top/scripts/kst3x-hook" \
    >"$bbs/kst3x/kst3x-hook"
  chmod +x "$bbs/kst3x/kst3x-hook"
  : >"$bbs/kst3x/data/KST3X.LST"
  # The folders of settings lines 3 to 9 exist on a host.
  local line
  for line in 3 4; do
    local path
    path=$(sed -n "${line}p" "$bbs/kst3x/node1/kst3x.cfg" | sed 's/ *;.*//')
    [ "$line" = 3 ] && mkdir -p "$path" || mkdir -p "$(dirname "$path")"
  done
  mkdir -p "$(dirname "$dropPath")"
  cat >"$dropPath"
  local hook
  hook=$(sed -n 's/^; hook: //p' "$bbs/kst3x/node1/kst3x.cfg" | tr -d '\r')
  [ -n "$hook" ] || fail "$host: no hook line"
  local code
  for code in "$@"; do hook=${hook//"${code%%=*}"/"${code#*=}"}; done
  (cd "${cwd:-$scratch}" && eval "$hook") || fail "$host: the hook failed: $(cat "$bbs/kst3x/node1/kst3x.log")"
  local log=$bbs/kst3x/node1/kst3x.log
  grep -q '^kst3x:' "$log" && fail "$host: $(grep '^kst3x:' "$log")"
  LC_ALL=C grep -q "node=\"[^\"]*\" caller=\"[^\"]*\" fate=\"counted\"" "$bbs/kst3x/data/calls.log" ||
    fail "$host: no log line for the call: $(cat "$bbs/kst3x/data/calls.log" 2>&1)"
  local calls lastTen
  calls=$(head -n 1 "$bbs/kst3x/data/kstcalls.txt")
  lastTen=$(head -n 1 "$bbs/kst3x/data/kstlst10.txt")
  [ "${calls:0:${#name_field}}" = "$name_field" ] || fail "$host: ranked as \"$calls\""
  [ "${calls:55:6}" = "    42" ] || fail "$host: calls in \"$calls\""
  [ "${lastTen:63:8}" = "$speed" ] || fail "$host: speed in \"$lastTen\""
  local uploads
  uploads=$(head -n 1 "$bbs/kst3x/data/kstuls.txt")
  [ "${uploads:55:16}" = "$uploads_field" ] || fail "$host: uploads in \"$uploads\""
  local twin bulletins
  bulletins=$(dirname "$(sed -n 4p "$bbs/kst3x/node1/kst3x.cfg" | sed 's/ *;.*//')")
  for twin in $twins; do
    [ -s "$bulletins/TOP10.$twin" ] || fail "$host: no TOP10.$twin"
  done
}

dots=$(printf '\xFA%.0s' $(seq 15))
john="JOHN SMITH$dots"
name_field=$john speed="  Telnet" uploads_field="      7     350k"

caller52 38400 21:30 18:02
twins="MSG ANS" run_host synchronet "$bbs/sbbs/node1/DOOR.SYS" "%#=1" "%f=$bbs/sbbs/node1/DOOR.SYS" \
  < <(drop 52 '\r\n' '\r\n' "${caller[@]}")

caller52 38400 18:02 18:02
twins="ANS ASC" run_host mystic "$bbs/mystic/temp1/DOOR.SYS" "%3=1" "%P=$bbs/mystic/temp1/" \
  < <(drop 52 '\n' '\n' "${caller[@]}")

caller52 57600 09:30 09:30
twins="ANS UTF8ANS ASC" run_host enigma "$bbs/enigma/drop/node1/DOOR.SYS" "{node}=1" \
  "{dropFilePath}=$bbs/enigma/drop/node1/DOOR.SYS" < <(drop 52 '\r\n' '\r\n' "${caller[@]}")

caller52 38400 21:30 00:01
twins="ANS PIP MSG" run_host wwiv "$bbs/wwiv/e/1/temp/door.sys" "%N=1" \
  "%R=$bbs/wwiv/e/1/temp/door.sys" < <(drop 52 '\n' '\n' "${caller[@]}")

caller52 57600 21:30 21:30
twins="ANS ASC" run_host x84 "$bbs/x84/drop/node1/DOOR.SYS" "NODE=1" \
  "DROPFILE=$bbs/x84/drop/node1/DOOR.SYS" < <(drop 52 '\r\n' '\n' "${caller[@]}")

# UTF-8 names: "René Müller", typed with a combining mark on GameSrv.
name_field=$(printf 'Ren\x82 M\x81ller')$(printf '\xFA%.0s' $(seq 14))
caller52 57600 00:00 00:00
twins="ANS ASC" run_host gamesrv "$bbs/gamesrv/node1/door.sys" "*NODE=1" \
  "*DOORSYS=$bbs/gamesrv/node1/door.sys" \
  < <(drop 52 '\r\n' '' "${caller[@]}" 10="$(printf 'Rene\xcc\x81 M\xc3\xbcller')")

caller52 38400 00:00 00:00
twins="ANS PIP ASC" cwd=$bbs/vision3/doors/kst3x run_host vision3 \
  "$bbs/vision3/doors/kst3x/DOOR.SYS" "{NODE}=1" \
  < <(drop 52 '\r\n' '\r\n' "${caller[@]}" 10="$(printf 'Ren\xc3\xa9 M\xc3\xbcller')")

# MaximusNG: 31 lines, LF, line 5 "N", line 14 the digest's raw bytes with an
# LF, a CR and a Ctrl-Z in it; no speed label, no kilobytes.
name_field=$john speed="   57600" uploads_field="      7       0k"
twins="ASC" run_host maximus "$bbs/max/node1/Door.Sys" \
  < <(drop 31 '\n' '\n' 1=COM1 2=57600 5=N 10="JOHN SMITH" 11="SPRINGFIELD, IL" 16=42 28=7 29=19 \
        14="$(printf '\x8f\x0a\x3c\x0d\x1a\x99')")

# icy_board: 51 lines, the name on line 9, the town (UTF-8) on 10.
speed="  Telnet" uploads_field="      7     350k"
twins="PCB ASC" run_host icy_board "$bbs/icy/node1/DOOR.SYS" \
  < <(drop 51 '\r\n' '\r\n' 1=COM1: 2=57600 9="JOHN SMITH" 10="$(printf 'K\xc3\xb6ln')" 15=42 \
        27=7 28=19 44=20:30 45=32768 47=350 48=1200 51=12)
grep -q "$(printf 'K\x94ln')" "$bbs/kst3x/data/kstcalls.txt" || fail "icy_board: the town in CP437"
echo ok
