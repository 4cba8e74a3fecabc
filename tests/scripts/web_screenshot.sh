#!/usr/bin/env bash
# The bulletins' web pages in a real browser: headless chromium shoots each
# page twice, as it is and with the runs' backgrounds taken away, and the two
# are compared. A glyph pixel that the second shot shows and the first does
# not was painted over by a background: a covered descender. The box's left
# and right borders must run unbroken from its top to its bottom line. The
# same measure is first shown to catch both faults on pages made wrong on
# purpose (lines too tight, lines too loose).
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
top=$2
case $top in /*) ;; *) top=$PWD/$top ;; esac
view=$(dirname "$bin")/kst3x-view
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || skip "chromium is not installed (scripts/install-browser-tools.sh installs it)"
python=""
for p in python3 /usr/bin/python3; do
  if "$p" -c 'import PIL' 2>/dev/null; then python=$p; break; fi
done
[ -n "$python" ] || skip "no python3 with PIL (Debian package python3-pil)"
fc-list 2>/dev/null | grep -q 'DejaVu Sans Mono' ||
  skip "DejaVu Sans Mono is not installed (Debian package fonts-dejavu-core)"
[ -x "$view" ] || fail "no kst3x-view beside $bin"
make_scratch
# KEEP=1 keeps the pages and shots for a look.
[ -n "${KEEP:-}" ] && trap - EXIT

sandbox=""
[ "$(id -u)" = 0 ] && sandbox=--no-sandbox
shoot() {  # page.html shot.png
  "$browser" --headless $sandbox --disable-gpu --hide-scrollbars --window-size=820,470 \
    --user-data-dir="$scratch/profile" --screenshot="$2" "file://$1" >/dev/null 2>&1
  [ -s "$2" ] || fail "chromium made no screenshot of $1"
}

cat >"$scratch/measure.py" <<'PY'
import sys
from PIL import Image
page = Image.open(sys.argv[1]).convert("RGB")
bare = Image.open(sys.argv[2]).convert("RGB")
width, height = page.size
shown, plain = page.load(), bare.load()
palette = {(0xAA, 0xAA, 0xAA), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55), (0xFF, 0x55, 0x55),
           (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF)}
# A pixel the glyph covers wholly has the foreground's exact colour on any background.
glyph = [(x, y) for y in range(height) for x in range(width) if plain[x, y] in palette]
covered = [(x, y) for (x, y) in glyph if shown[x, y] != plain[x, y]]

def white(x, y):
    r, g, b = shown[x, y]
    return min(r, g) >= 160  # white over blue, most of the pixel covered

def border(xs):
    # The column of a vertical border: the one with the most white pixels.
    x = max(xs, key=lambda x: sum(white(x, y) for y in range(height)))
    rows = [y for y in range(height) if any(white(c, y) for c in (x - 1, x, x + 1))]
    gaps = [y for y in range(rows[0], rows[-1] + 1) if y not in set(rows)]
    return x, rows[-1] - rows[0] + 1, gaps

left = border(range(0, width // 3))
right = border(range(2 * width // 3, width))
print("glyph pixels %d, covered %d, left border x=%d height %d gaps %d, "
      "right border x=%d height %d gaps %d"
      % (len(glyph), len(covered), left[0], left[1], len(left[2]),
         right[0], right[1], len(right[2])))
faults = []
if covered:
    faults.append("covered")
if left[2] or right[2] or left[1] < 300 or right[1] < 300:
    faults.append("broken")
print("faults:", " ".join(faults) if faults else "none")
PY

# One page as it is and bare, measured: prints the measure's last line.
measure() {  # page.html
  sed 's#</style>#.screen span{background:transparent!important}*{animation:none!important}</style>#' \
    "$1" >"${1%.html}-bare.html"
  sed -i 's#</style>#*{animation:none!important}</style>#' "$1"
  shoot "$1" "${1%.html}.png"
  shoot "${1%.html}-bare.html" "${1%.html}-bare.png"
  "$python" "$scratch/measure.py" "${1%.html}.png" "${1%.html}-bare.png" >"${1%.html}.txt" ||
    fail "measuring $1: $(cat "${1%.html}.txt")"
  tail -n 1 "${1%.html}.txt"
}

# The example board with a caller whose name and town hang below the line.
board=$scratch/board
KST3X=$bin "$top/scripts/demo.sh" "$board" >/dev/null 2>&1 || fail "demo run failed"
(
  cd "$board" || exit 1
  printf 'Formats = ans, html\r\n' >>kst3x.cfg
  sed -e '10s/.*/Nightjar Quigley\r/' -e '11s/.*/Jennings, gypsum pj\r/' -e '16s/.*/500\r/' \
    callers/1-john-smith.sys >node/DOOR.SYS
  "$bin" >/dev/null 2>&1
) || fail "the descender caller's run failed"
grep -q 'Nightjar' "$board/bulletins/TOP10.BBS" || fail "the descender caller is not ranked"

# The measure sees each fault on a page made with it.
"$view" --html "$board/bulletins/TOP10.BBS" >"$scratch/page.html"
sed 's/line-height:normal/line-height:1.0/' "$scratch/page.html" >"$scratch/tight.html"
sed 's/line-height:normal/line-height:1.25/' "$scratch/page.html" >"$scratch/loose.html"
cmp -s "$scratch/page.html" "$scratch/tight.html" && fail "the page has no line-height:normal"
[ "$(measure "$scratch/tight.html")" = "faults: covered" ] ||
  fail "tight lines not seen as covering: $(cat "$scratch/tight.txt")"
case $(measure "$scratch/loose.html") in
  *broken*) ;;
  *) fail "loose lines not seen as breaking the box: $(cat "$scratch/loose.txt")" ;;
esac

# The analyzer's own pages: the screens kst3x-view --html makes of the bulletins,
# under the link bar.
screens() { sed -n '/<pre/,$p' "$1" | sed 's/ tabindex="0"//'; }
for bulletin in "$board"/bulletins/*.BBS; do
  name=$(basename "$bulletin" .BBS)
  "$view" --html "$bulletin" >"$scratch/$name-view.html" || fail "--html $bulletin"
  cp "$board/bulletins/$name.HTML" "$scratch/$name.html" || fail "the run wrote no $name.HTML"
  [ "$(screens "$scratch/$name.html")" = "$(screens "$scratch/$name-view.html")" ] ||
    fail "$name.HTML does not show the screens kst3x-view --html makes"
  # Measured without the link bar, whose bright link would read as a border.
  sed -i '/<nav/,/<\/nav>/d' "$scratch/$name.html"
  verdict=$(measure "$scratch/$name.html")
  [ "$verdict" = "faults: none" ] || fail "$name: $(cat "$scratch/$name.txt")"
done
cat "$scratch"/*.txt
echo "ok"
