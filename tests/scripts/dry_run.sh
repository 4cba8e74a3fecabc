#!/usr/bin/env bash
# The dry run against the real run, board by board: the dry run changes
# nothing on disk, and its status, the caller's fate and the files it says
# a real run would write before its first failure are what the real run then
# does. A board whose fault only bites a user without the superuser's rights
# runs as one (setpriv, util-linux).
. "$(dirname "$0")/lib.sh"
bin=$1
top=$2
make_scratch
chmod 755 "$scratch"

as_user=()
unprivileged_possible=yes
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    if [ "${KST3X_TARGET_SYSTEM:-}" = Windows ]; then
      # Wine runs a user's programs only in a prefix that user owns.
      mkdir "$scratch/wine" && chown 65534:65534 "$scratch/wine"
      as_user+=(env HOME="$scratch/wine" KST3X_WINEPREFIX="$scratch/wine/prefix")
      "${as_user[@]}" "$(dirname "$bin")/run" wineboot --init >/dev/null 2>&1 ||
        fail "wine cannot start for another user"
      trap '"${as_user[@]}" WINEPREFIX="$scratch/wine/prefix" wineserver -k; rm -rf "$scratch"' EXIT
    fi
  else
    unprivileged_possible=no
  fi
fi

# The example board with the caller of example/callers/1-john-smith.sys.
new_board() {
  [ -d "$scratch/board" ] && chmod -R u+w "$scratch/board"
  rm -rf "$scratch/board"
  mkdir "$scratch/board"
  cp -R "$top/example/." "$scratch/board/"
  cp "$scratch/board/callers/1-john-smith.sys" "$scratch/board/node/DOOR.SYS"
}

set_drop_line() {  # line number, value
  sed -i "$1s/.*/$2\r/" "$scratch/board/node/DOOR.SYS"
}

skipped=""
check() {  # name, expected fate word, expected status, needs an unprivileged user
  local name=$1 fate=$2 status=$3 unprivileged=$4 run=()
  if [ "$unprivileged" = yes ]; then
    [ "$unprivileged_possible" = no ] && { skipped="$skipped $name"; return; }
    run=("${as_user[@]}")
    [ ${#as_user[@]} -gt 0 ] && chown -R 65534:65534 "$scratch/board"
  fi
  local board=$scratch/board before
  before=$(snapshot "$board")

  (cd "$board" && "${run[@]}" "$bin" --dry-run >"$scratch/dry.out" 2>"$scratch/dry.err")
  local dry_rc=$?
  [ -n "${DRY_RUN_TRACE:-}" ] && cat "$scratch/dry.out" "$scratch/dry.err"
  [ "$(snapshot "$board")" = "$before" ] || fail "$name: the dry run changed the board"
  [ "$dry_rc" = "$status" ] || fail "$name: dry run status $dry_rc: $(cat "$scratch/dry.out")"
  grep -q "^Caller: .*$fate" "$scratch/dry.out" ||
    fail "$name: dry run fate: $(grep -e '^Caller' -e '^Reset' "$scratch/dry.out")"
  # path -> its size after the writes listed, in "data/ksttimes.txt 42" form:
  # the size of the last one, or for an append, its bytes after the file's
  local listed line verb path size
  local -A sizes=()
  while read -r verb path size; do
    if [ "$verb" = append ] && [ -z "${sizes[$path]:-}" ]; then
      sizes[$path]=$(stat -c %s "$board/$path" 2>/dev/null || echo 0)
    fi
    [ "$verb" = append ] && size=$((sizes[$path] + size))
    sizes[$path]=$size
  done < <(sed -n 's/^  \(create\|replace\|append\) \+\(.*\), \([0-9]*\) bytes\?$/\1 \2 \3/p' \
    "$scratch/dry.out" | tr '\\' /)
  listed=$(for path in "${!sizes[@]}"; do echo "$path ${sizes[$path]}"; done | LC_ALL=C sort)
  grep -q '^A full disk' "$scratch/dry.out" || fail "$name: the report does not name a full disk"

  (cd "$board" && "${run[@]}" "$bin" >"$scratch/real.out" 2>"$scratch/real.err")
  local real_rc=$?
  [ "$real_rc" = "$dry_rc" ] || fail "$name: real status $real_rc, dry run $dry_rc: $(cat "$scratch/real.err")"
  local changed
  # The lock file is the node lock, not a file the run writes.
  changed=$(cd "$board" && find . -type f -newermt 2000-01-02 ! -name kst3x.lck -printf '%P %s\n' |
    LC_ALL=C sort)
  [ "$changed" = "$listed" ] ||
    fail "$name: the real run wrote
$changed
the dry run listed
$listed"
  local stop
  # (A real run warns first that a folder it may not write takes no lock file.)
  stop=$(grep '^kst3x: ' "$scratch/real.err" | grep -v '^kst3x: warning: ')
  if [ -n "$stop" ]; then
    grep -Fxq "A real run would stop with: $stop" "$scratch/dry.out" ||
      fail "$name: the real run stopped with $stop; the dry run said $(grep 'would stop' "$scratch/dry.out")"
  else
    grep -q '^A real run would end without a failure\.$' "$scratch/dry.out" || fail "$name: a stop foretold"
  fi
}

# Every file of the board dated long ago, so that what a run writes stands out.
mark() { find "$scratch/board" -exec touch -h -d 2000-01-01 {} +; }

new_board; mark; check healthy "ranked" 0 no
new_board; rm -r "$scratch/board/bulletins"; mark; check "missing bulletin folder" "ranked" 255 no
grep -q '^  kst3x: Path not found: bulletins\\TOP10.BBS$' "$scratch/dry.out" ||
  fail "missing bulletin folder: further problems not listed"
new_board; chmod 555 "$scratch/board/data"; mark; check "unwritable data folder" "ranked" 255 yes
new_board; sed -i '6s/.*/C:\\BBS\\ULS.BBS\r/' "$scratch/board/kst3x.cfg"; mark
check "drive letter on a bulletin line" "ranked" 255 no
# With the caller log on, a call appends its line to the log the first call made.
log_board() {
  new_board
  printf '%s\r\n' "CallLog = 40" "Periods = month" >>"$scratch/board/kst3x.cfg"
  (cd "$scratch/board" && "$bin" >/dev/null 2>&1) || fail "caller log: the first call failed"
  set_drop_line 16 77
}
log_board; mark; check "caller log" "ranked" 0 no
grep -Eq '^  append  data\\kstlog\.txt, [0-9]+ bytes$' "$scratch/dry.out" ||
  fail "caller log: no append of its line listed: $(cat "$scratch/dry.out")"
log_board; chmod 444 "$scratch/board/data/kstlog.txt"; mark
check "caller log that cannot be written" "ranked" 255 yes
new_board; set_drop_line 2 0; mark; check "local caller" "chart only" 0 no
new_board; printf 'JOHN SMITH\r\n' >"$scratch/board/data/KST3X.LST"; mark
check "locked-out caller" "chart only" 0 no
new_board; set_drop_line 10 "JOHN JACOB JINGLEHEIMER SCHMIDT"; mark
check "invalid drop file" "not counted" 0 no
new_board; sed -i '30,$d' "$scratch/board/node/DOOR.SYS"; mark
check "short drop file" "not counted" 255 no

chmod -R u+w "$scratch/board"
[ -n "$skipped" ] && skip "no setpriv to run as a user without the superuser's rights:$skipped"
echo ok
