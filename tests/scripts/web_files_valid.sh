#!/usr/bin/env bash
# kst3x.json and the web pages checked by tools of their own, on three boards
# (every option on; only "Formats = html, json", also after a reset; hostile
# text in names, towns, footers and speed labels): each kst3x.json parses
# strictly and is valid against docs/kst3x.schema.json (python3-jsonschema),
# every key of which is described, and each page parses without an error in
# an HTML5 parser (python3-html5lib) and holds nothing that could act. The
# checks are first shown to see each fault in files made wrong on purpose.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
top=$2
case $top in /*) ;; *) top=$PWD/$top ;; esac
python=""
for p in /usr/bin/python3 python3; do
  if "$p" -c 'import jsonschema, html5lib' 2>/dev/null; then python=$p; break; fi
done
[ -n "$python" ] ||
  skip "no python3 with jsonschema and html5lib (scripts/install-test-tools.sh installs them)"
"$python" -c 'import jsonschema; jsonschema.Draft202012Validator' 2>/dev/null ||
  skip "this jsonschema knows no draft 2020-12"
make_scratch
check="$python $top/tests/browser/check_files.py $top/docs/kst3x.schema.json"

bash "$top/tests/browser/make_boards.sh" "$bin" "$top" "$scratch/boards" >"$scratch/make.txt" 2>&1 ||
  fail "making the boards: $(cat "$scratch/make.txt")"
mkdir "$scratch/reset"
cp -R "$scratch/boards/plain/." "$scratch/reset/"
(cd "$scratch/reset" && "$bin" /RT >/dev/null 2>&1) || fail "the reset run failed"
for board in full plain hostile reset; do
  [ -s "$scratch/boards/$board/bulletins/kst3x.json" ] || [ -s "$scratch/$board/bulletins/kst3x.json" ] ||
    fail "the $board board has no kst3x.json"
done
grep -q '<script>' "$scratch/boards/hostile/bulletins/kst3x.json" ||
  fail "the hostile board's names did not reach kst3x.json"

# Each check sees its fault.
wrong=$scratch/wrong
sees() {  # what file-content
  rm -rf "$wrong" && mkdir -p "$wrong"
  printf '%s' "$3" >"$wrong/$2"
  $check "$wrong" >"$scratch/wrong.txt" 2>&1 && fail "the check misses $1"
  grep -q FAULT "$scratch/wrong.txt" || fail "the check fails on $1 without a fault: $(cat "$scratch/wrong.txt")"
}
good=$(cat "$scratch/boards/plain/bulletins/kst3x.json")
sees "a key twice" kst3x.json "${good/\{/\{\"total\": 1, }"
sees "NaN" kst3x.json "${good/\"total\": 2/\"total\": NaN}"
sees "a missing key" kst3x.json "${good/\"since\"/\"sinse\"}"
sees "a wrong type" kst3x.json "${good/\"total\": 2/\"total\": \"2\"}"
sees "invalid UTF-8" kst3x.json "${good/\"since\": \"/\"since\": \"$(printf '\xff')}"
sees "a stray end tag" index.html "$(sed 's#</h1>#</h1></p>#' "$scratch/boards/plain/bulletins/index.html")"
sees "live markup" index.html "$(sed 's#<h1>#<h1><b onclick="x">#' "$scratch/boards/plain/bulletins/index.html")"

$check "$scratch/boards" "$scratch/reset" >"$scratch/check.txt" 2>&1 ||
  fail "$(cat "$scratch/check.txt")"
cat "$scratch/check.txt"
echo "ok"
