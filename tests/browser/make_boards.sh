#!/usr/bin/env bash
# Makes the three boards the web tests open, each a copy of the example
# board with calls counted in it:
#   full     every option on: all twins, html and json, the history by day,
#            Calls per Day, the caller log, every period and its bulletins;
#   plain    nothing but "Formats = html, json";
#   hostile  markup, quotes, "javascript:", U+2028, invalid UTF-8 and control
#            bytes in names, towns, footers and speed labels, as UTF-8 drop
#            files with every option on.
# With faketime the full board's calls fall on several days, so its charts by
# day have bars. Usage: make_boards.sh KST3X TOP OUT
set -eu
bin=$1
top=$2
out=$3
rm -rf "$out"
mkdir -p "$out"

crlf() { printf '%s\r\n' "$@"; }

# A drop file from the example's first caller, with name, town, speed and time.
drop() {  # name town speed time calls
  sed -e "2s/.*/$3\r/" -e "16s/.*/$5\r/" -e "45s/.*/$4\r/" \
    "$top/example/callers/1-john-smith.sys" |
    NAME=$1 TOWN=$2 perl -pe 'if ($. == 10) { $_ = "$ENV{NAME}\r\n" } elsif ($. == 11) { $_ = "$ENV{TOWN}\r\n" }'
}

board() {  # folder option-lines...
  local dir=$out/$1
  shift
  mkdir -p "$dir"
  cp -R "$top/example/." "$dir/"
  for line in "$@"; do crlf "$line" >>"$dir/kst3x.cfg"; done
}

call() {  # folder date(yyyy-mm-dd or "") name town speed time calls
  local dir=$1 date=$2
  shift 2
  drop "$@" >"$dir/node/DOOR.SYS"
  if [ -n "$date" ] && command -v faketime >/dev/null 2>&1; then
    # faketime's library loads before a sanitized build's runtime, which
    # would refuse to start without being told that is fine.
    (cd "$dir" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
      faketime "$date 12:00:00" "$bin" >/dev/null 2>&1)
  else
    (cd "$dir" && "$bin" >/dev/null 2>&1)
  fi
}

every_option=(
  "Formats = ans, utf8ans, asc, pipe, pcb, ctrla, html, json"
  "HistoryDays = 400" "DaysBulletin = bulletins\\DAYS.BBS" "CallLog = 400"
  "Periods = week, month, year"
  "PeriodBulletin week callers = bulletins\\WCALLS.BBS"
  "PeriodBulletin month messages = bulletins\\MMSGS.BBS"
  "PeriodBulletin year uploads = bulletins\\YULS.BBS"
  "PeriodBulletin year downloads = bulletins\\YDLS.BBS"
  "Speed 38400 = Telnet"
)

board full "${every_option[@]}" "BoardName = The Example Board"
today=$(date +%Y-%m-%d)
n=0
for ago in 27 21 20 14 9 6 5 3 2 1 0; do
  day=$(date -d "$today - $ago days" +%Y-%m-%d)
  for who in "JOHN SMITH|SPRINGFIELD, IL|38400|21:30" "MARY JONES|PORTLAND, OR|57600|09:15" \
    "RAY OLSEN|DULUTH, MN|38400|18:05"; do
    n=$((n + 1))
    [ $((n % 3)) = 0 ] && [ $ago -gt 3 ] && continue
    IFS='|' read -r name town speed time <<<"$who"
    call "$out/full" "$day" "$name" "$town" "$speed" "$time" $((n + 10))
  done
done

board plain "Formats = html, json"
call "$out/plain" "" "JOHN SMITH" "SPRINGFIELD, IL" 38400 21:30 42
call "$out/plain" "" "MARY JONES" "PORTLAND, OR" 57600 09:15 7

# Hostile text: in UTF-8 drop files (DropFileText = utf-8), so that U+2028 and
# invalid UTF-8 reach the reader; lines that are not valid UTF-8 stay bytes.
board hostile "${every_option[@]}" "DropFileText = utf-8" \
  "Speed 57600 = <i>\"x" "Speed 2400 = </pre>&" \
  "BoardName = <script>alert(1)</script>\"'&amp;"
sed -i -e '10s/.*/<b onclick="x">Foot<\/b> \x1b[5m\x07 \xe2\x80\xa8\r/' \
  -e '11s/.*/javascript:alert(1) \xff\xfe\x7f\r/' "$out/hostile/kst3x.cfg"
hostile_names=(
  '<script>alert(1)</script>'
  '"><img src=x onerror=y>'
  $'javascript:alert(\'x\')'
  $'LINE\xe2\x80\xa8SEP \xe2\x80\xa9'
  $'BAD\xff\xfe\xc3('
  $'CTRL\x01\x1b[2J\x7f'
)
towns=('<svg onload=alert(1)>' "it's \"q\" &amp;" $'\xe2\x80\xa8<u>' 'javascript:void(0)' $'\x1b]0;t\x07' '&lt;&#60;')
speeds=(57600 2400 38400 57600 2400 38400)
for i in "${!hostile_names[@]}"; do
  call "$out/hostile" "" "${hostile_names[$i]}" "${towns[$i]}" "${speeds[$i]}" "1$i:00" $((i + 3))
done
