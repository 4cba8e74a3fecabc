#!/usr/bin/env bash
# The caller log and the latest totals are made as the lock file is (the data
# folder's owner and group; 0600, or 0660 when the folder is group-writable),
# so a run by hand as root, then the host's user's runs, all log their calls.
# The log's rewrites (a torn last line dropped, the old lines going at a new
# date) keep its owner, group and mode.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
[ "$(id -u)" = 0 ] || skip "a second user takes the superuser"
make_scratch
open_scratch
cd "$scratch" || exit 1
board_options=("CallLog = 40" "Periods = week, month" "PeriodBulletin month callers = bull/m")
make_board
chown -R 65534:65534 .
chmod 0755 data

facts() { stat -c '%U:%G %a' "$1"; }
lines() { wc -l <data/kstlog.txt; }
# Caller $1's call, run by the command after it.
call() {
  local k=$1
  shift
  drop_file "CALLER $k" "$k" >node/DOOR.SYS && chown 65534:65534 node/DOOR.SYS
  "$@" "$bin" >out.txt 2>err.txt || fail "call $k: status $?: $(cat err.txt)"
  [ -s err.txt ] && fail "call $k: $(cat err.txt)"
  return 0
}

call 1 env
for f in data/kstlog.txt data/ksttots.txt; do
  [ "$(facts $f)" = "nobody:$(stat -c %G data) 600" ] || fail "root's run made $f $(facts $f)"
done
for k in 2 3 4; do call $k as_ordinary; done
[ "$(lines)" = 4 ] || fail "the log holds $(lines) lines of 4 calls"
[ "$(grep -c '^CALLER' data/ksttots.txt)" = 4 ] || fail "the latest totals: $(cat data/ksttots.txt)"
grep -q 'CALLER 4' bull/m || fail "the month's bulletin lacks the host's user's call"

# A group-writable folder: the new files let the group in.
rm data/kstlog.txt data/ksttots.txt
chmod 2775 data
call 5 env
for f in data/kstlog.txt data/ksttots.txt; do
  [ "$(facts $f)" = "nobody:$(stat -c %G data) 660" ] || fail "group-writable folder: $f is $(facts $f)"
done
call 6 as_ordinary
[ "$(lines)" = 2 ] || fail "group-writable folder: $(lines) lines of 2 calls"

# Root's rewrites keep what the log had: a torn last line, then a log whose
# every line is older than CallLog, rewritten by the next call.
chown 65534:65534 data/kstlog.txt && chmod 0640 data/kstlog.txt
before=$(facts data/kstlog.txt)
printf '01-02-20' >>data/kstlog.txt
call 7 env
# Three whole lines, each as long as a line the program writes.
[ "$(lines)" = 3 ] && [ "$(awk '{ print length }' data/kstlog.txt | sort -u)" = "$(head -n 1 data/kstlog.txt | awk '{ print length }')" ] ||
  fail "the torn line: $(cat -A data/kstlog.txt)"
[ "$(facts data/kstlog.txt)" = "$before" ] || fail "the torn line's rewrite made the log $(facts data/kstlog.txt)"
sed -i 's/^[0-9-]\{10\}/01-01-2001/' data/kstlog.txt
call 8 env
[ "$(lines)" = 1 ] && grep -q 'CALLER 8' data/kstlog.txt || fail "the new date kept: $(cat data/kstlog.txt)"
[ "$(facts data/kstlog.txt)" = "$before" ] || fail "the new date's rewrite made the log $(facts data/kstlog.txt)"
call 9 as_ordinary
[ "$(lines)" = 2 ] || fail "the host's user after root's rewrites: $(lines) lines"
[ -z "$(leftovers .)" ] || fail "temporaries left: $(leftovers .)"
echo ok
