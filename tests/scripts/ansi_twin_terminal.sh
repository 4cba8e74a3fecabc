#!/usr/bin/env bash
# The ANSI twin of each bulletin of the example board, drawn by a real
# terminal emulator (pyte), shows the same characters and colours, cell for
# cell, as the "@XX@" bulletin read by its own rules. Needs python3-pyte
# (scripts/install-test-tools.sh); skipped without it.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
top=$2
view=$(dirname "$bin")/kst3x-view
[ -x "$view" ] || fail "no kst3x-view beside $bin"
python=""
for p in /usr/bin/python3 python3; do
  if "$p" -c 'import pyte' 2>/dev/null; then python=$p; break; fi
done
[ -n "$python" ] || skip "python3-pyte is not installed"
make_scratch
KST3X=$bin bash "$top/scripts/demo.sh" "$scratch/board" >"$scratch/demo.txt" 2>&1 ||
  fail "demo: $(tail -n 5 "$scratch/demo.txt")"
cd "$scratch/board/bulletins" || exit 1
# The demo's settings ask for the ANSI twins: the analyzer wrote these.
for b in TOP10 MSGS ULS DLS LAST10 TIMES; do
  [ -f "$b.ANS" ] || fail "the run wrote no $b.ANS beside $b.BBS"
done
"$python" - TOP10 MSGS ULS DLS LAST10 TIMES <<'PY'
import re, sys
import pyte

# PC colour numbers; pyte names the ANSI colours.
PC = ["black", "blue", "green", "cyan", "red", "magenta", "brown", "white"]

def reference(data):
    """The screen of a "@XX@" file: rows of (character, attribute)."""
    rows, attr = [], 0x07
    for line in data.split(b"\r\n"):
        row, i = [], 0
        while i < len(line):
            m = re.match(rb"@([0-9A-F]{2})@", line[i:])
            if m:
                attr = int(m.group(1), 16); i += 4; continue
            if line[i:].startswith(b"@CLS@"):
                rows, i = [], i + 5; continue
            row.append((line[i:i + 1].decode("cp437"), attr)); i += 1
        rows.append(row)
    return rows

def drawn(data):
    data = data[:data.index(b"\x1a")]  # SAUCE is not drawn
    screen = pyte.Screen(80, 25)
    pyte.Stream(screen).feed(data.decode("cp437"))
    return screen

failed = False
for name in sys.argv[1:]:
    want = reference(open(name + ".BBS", "rb").read())
    screen = drawn(open(name + ".ANS", "rb").read())
    for y, row in enumerate(want):
        for x in range(80):
            cell = screen.buffer[y][x]
            if x >= len(row):
                if cell.data != " ":
                    print(f"FAIL: {name} row {y + 1} column {x + 1}: {cell.data!r} beyond the line")
                    failed = True
                continue
            char, attr = row[x]
            fg = PC.index(cell.fg) + (8 if cell.bold else 0) if cell.fg in PC else None
            # pyte keeps no blink; the bulletins use no background above 7, and
            # the encoder's own test covers blink for every attribute.
            blink = getattr(cell, "blink", False)
            bg = PC.index(cell.bg) + (8 if blink else 0) if cell.bg in PC else None
            if (cell.data, fg, bg) != (char, attr & 0x0F, attr >> 4):
                print(f"FAIL: {name} row {y + 1} column {x + 1}: drawn {cell.data!r} "
                      f"{fg}/{bg}, bulletin {char!r} {attr & 0x0F}/{attr >> 4}")
                failed = True
                break
sys.exit(1 if failed else 0)
PY
rc=$?
[ "$rc" = 0 ] || exit 1
echo ok
