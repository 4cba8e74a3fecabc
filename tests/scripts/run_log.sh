#!/usr/bin/env bash
# LogFile = PATH through the real binary: three runs, as a host's hook makes
# them, leave three lines, each with the time, the node, the caller and the
# fate; 64 nodes running at once leave 64 whole lines; a log that cannot be
# written warns and changes no status.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
make_scratch
cd "$scratch" || exit 1
make_board
printf 'LogFile = data/kst3x.log\r\n' >>kst3x.cfg
line_re='^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{4} node="[^"]*" caller="[^"]*" fate="[^"]*" files=[0-9]+ took=[0-9]+\.[0-9]{3}s'$'\r''$'

drop_file "JOHN SMITH" 1 >node/DOOR.SYS
"$bin" >/dev/null || fail "first run failed"
"$bin" /RT >/dev/null || fail "reset failed"
printf 'JOHN SMITH\r\n' >data/KST3X.LST
"$bin" --quiet >out.txt || fail "third run failed"
[ -s out.txt ] && fail "--quiet printed: $(cat out.txt)"
[ "$(wc -l <data/kst3x.log)" = 3 ] || fail "three runs, lines: $(cat data/kst3x.log)"
grep -Evc "$line_re" data/kst3x.log | grep -qx 0 || fail "a line out of form: $(cat -A data/kst3x.log)"
for want in 'node="node" caller="JOHN SMITH" fate="counted" files=12' \
            'fate="reset"' 'caller="JOHN SMITH" fate="locked out" files=2'; do
  grep -qF "$want" data/kst3x.log || fail "no line with $want: $(cat data/kst3x.log)"
done
mode=$(stat -c %a data/kst3x.log)
[ "$mode" = 600 ] || fail "log created with mode $mode"

# 64 nodes at once, each with its own drop file.
: >data/KST3X.LST
rm data/kst3x.log
for n in $(seq 1 64); do
  mkdir "node$n" && drop_file "CALLER $n" "$n" >"node$n/DOOR.SYS"
done
pids=()
for n in $(seq 1 64); do
  "$bin" --quiet --drop-file "node$n" 2>>err.txt &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a node's run failed: $(cat err.txt)"; done
[ "$(wc -l <data/kst3x.log)" = 64 ] || fail "64 runs, $(wc -l <data/kst3x.log) lines"
grep -Evc "$line_re" data/kst3x.log | grep -qx 0 || fail "a torn line: $(grep -Ev "$line_re" data/kst3x.log)"
for n in $(seq 1 64); do
  grep -qF "node=\"node$n\" caller=\"CALLER $n\" fate=\"counted\"" data/kst3x.log ||
    fail "no line for node $n"
done

# A log that cannot be written: one warning, the status unchanged.
sed -i 's|^LogFile = .*|LogFile = gone/kst3x.log\r|' kst3x.cfg
"$bin" --quiet 2>err.txt || fail "an unwritable log changed the status"
[ "$(cat err.txt)" = "kst3x: warning: cannot write the log: Path not found: gone/kst3x.log" ] ||
  fail "warning: $(cat err.txt)"
echo ok
