#!/usr/bin/env bash
# A settings file of ten million option lines, run under a memory limit of
# 64 MB: an option's repeats cost no memory (one entry per option and
# argument, the last line winning), so the call is counted as usual.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
# AddressSanitizer reserves terabytes of address space, which no limit allows.
grep -qa __asan_init "$bin" && skip "a sanitized build cannot run under ulimit -v"
make_scratch
cd "$scratch" || exit 1
make_board
drop_file "JOHN SMITH" 3 >node/DOOR.SYS
# Ten million lines: LockWait, a speed given with and without its leading
# zero, a drive and a comment; the last of each differs.
{
  cat kst3x.cfg
  yes $'LockWait = 5\r\nSpeed 38400 = Net\r\nSpeed 038400 = Telnet\r\nDrive C = /x\r\n; note\r' |
    head -n 10000000
  printf 'LockWait = 7\r\nSpeed 38400 = SSH\r\n'
} >settings.cfg
mv settings.cfg kst3x.cfg
[ "$(wc -l <kst3x.cfg)" -ge 10000000 ] || fail "the settings file is short"

(ulimit -v 65536 && exec "$bin" --dry-run) >out.txt 2>err.txt || fail "dry run: status $?: $(cat err.txt)"
grep -qxF '  line 10000012  option LockWait = 7' out.txt || fail "LockWait: $(grep option out.txt)"
grep -qxF '  line 10000013  option Speed 38400 = SSH' out.txt || fail "Speed: $(grep option out.txt)"
[ "$(grep -c '  option ' out.txt)" = 3 ] || fail "not one line per option: $(grep option out.txt)"
grep -qxF '  and 7999999 option lines replaced by a later line of the same option' out.txt ||
  fail "no count of the replaced lines: $(tail -n 3 out.txt)"

(ulimit -v 65536 && exec "$bin") >out.txt 2>err.txt || fail "run: status $?: $(cat err.txt)"
grep -q '^JOHN SMITH' data/kstcalls.txt || fail "the caller was not counted"
grep -q '     SSH' bull/e || fail "the last Speed line did not win: $(cat bull/e)"
echo ok
