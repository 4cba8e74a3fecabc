#!/usr/bin/env bash
# The web pages of three boards (every option on; only "Formats = html,
# json"; hostile text in names, towns, footers and speed labels) in headless
# chromium, driven by tests/browser/check_pages.js: the DOM holds only
# allowed tags and attributes, no request leaves the folder, axe-core finds
# no WCAG A or AA fault, each chart bar's height follows its count, and the
# front page fits 360 pixels. The front pages' screenshots at 1280 and 360
# pixels are left in web-shots/ beside the binary, for
# scripts/update-web-screenshots.sh to copy into docs/. The script is first
# shown to see each fault on a page made wrong on purpose.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
top=$2
case $top in /*) ;; *) top=$PWD/$top ;; esac
browser=$(command -v chromium || command -v chromium-browser || true)
[ -n "$browser" ] || skip "chromium is not installed (scripts/install-browser-tools.sh installs it)"
command -v node >/dev/null 2>&1 || skip "node is not installed (scripts/install-browser-tools.sh)"
modules=${KST3X_NODE_MODULES:-/opt/kst3x-node}/node_modules
[ -d "$modules/puppeteer-core" ] && [ -d "$modules/axe-core" ] ||
  skip "no puppeteer-core and axe-core in $modules (scripts/install-browser-tools.sh installs them)"
export NODE_PATH=$modules
make_scratch
shots=$(dirname "$bin")/web-shots
mkdir -p "$shots" "$scratch/shots"
bash "$top/tests/browser/make_boards.sh" "$bin" "$top" "$scratch/boards" >"$scratch/make.txt" 2>&1 ||
  fail "making the boards: $(cat "$scratch/make.txt")"

check() {  # folder out name
  timeout 600 node "$top/tests/browser/check_pages.js" "$browser" "$1" "$2" "$3"
}

# The script sees each fault.
plain=$scratch/boards/plain/bulletins
sees() {  # what fault-pattern sed-expression
  rm -rf "$scratch/wrong" && cp -R "$plain" "$scratch/wrong"
  sed -i "$3" "$scratch/wrong/index.html"
  check "$scratch/wrong" "$scratch/shots" wrong >"$scratch/wrong.txt" 2>&1 &&
    fail "the browser check misses $1"
  grep -q "^FAULT.*$2" "$scratch/wrong.txt" || fail "on $1: $(cat "$scratch/wrong.txt")"
}
sees "a tag off the list" "tag <b>" 's#<h1>#<h1><b>#'
sees "an event attribute" "attribute onclick" 's#<h1>#<h1 onclick="x">#'
sees "a request off the folder" "request left" 's#</style>#body{background:url(http://127.0.0.1:9/x.png)}</style>#'
sees "a bar out of proportion" "a bar of 0 is 3px" \
  '0,/class="bar"\([^>]*\) height="[0-9.]*"/s//class="bar"\1 height="3"/'
sees "a chart without its title" "axe (1280px): svg-img-alt" 's#<title id="bands-t">[^<]*</title>##'
sees "text too faint" "axe (1280px): color-contrast" 's#--muted:\#4a4a4a#--muted:\#cccccc#'

for board in full plain hostile; do
  check "$scratch/boards/$board/bulletins" "$shots" "$board" >"$scratch/$board.txt" 2>&1 ||
    fail "$board: $(cat "$scratch/$board.txt")"
  cat "$scratch/$board.txt"
done
echo "ok"
