#!/usr/bin/env bash
# The real kst3x-view: exit statuses, and the example board's bulletins
# rendered, checked and put on a page.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
top=$2
view=$(dirname "$bin")/kst3x-view
[ -x "$view" ] || fail "no kst3x-view beside $bin"
make_scratch
cd "$scratch" || exit 1

"$view" --help >out.txt 2>err.txt || fail "--help: status $?"
grep -q -- '--check' out.txt || fail "--help text"
version=$(project_version "$top")
"$view" --version >out.txt 2>err.txt || fail "--version: status $?"
[ "$(head -n1 out.txt)" = "kst3x-view $version" ] || fail "--version: $(cat out.txt)"
grep -q 'MIT License' out.txt || fail "--version: no licence line"

printf 'Hi @USER@\r\n' >bad.BBS
printf '@1F@fine\r\n' >good.BBS
"$view" --check good.BBS >out.txt 2>err.txt; rc=$?
[ "$rc" = 0 ] || fail "clean file: status $rc"
"$view" --check good.BBS bad.BBS >out.txt 2>err.txt; rc=$?
[ "$rc" = 1 ] || fail "file found wanting: status $rc"
grep -q '"@USER@"' out.txt || fail "check report: $(cat out.txt)"
"$view" --check bad.BBS none.BBS >out.txt 2>err.txt; rc=$?
[ "$rc" = 2 ] || fail "missing file: status $rc"
grep -qx 'kst3x-view: File not found: none.BBS' err.txt || fail "missing file message: $(cat err.txt)"
"$view" --color=always good.BBS | grep -q $'\x1b\\[0;97;44m' || fail "--color=always gave no colour"
"$view" good.BBS | grep -q $'\x1b' && fail "colour sent to a captured stream"

mkdir drop && cp -R "$top/example/." drop/
(
  cd drop || exit 1
  "$view" --drop callers/1-john-smith.sys >out.txt 2>err.txt; rc=$?
  [ "$rc" = 0 ] || fail "--drop of a remote caller: status $rc: $(cat out.txt err.txt)"
  grep -q '^Verdict: ranked' out.txt || fail "--drop verdict: $(cat out.txt)"
  "$view" --drop node/DOOR.SYS >out.txt 2>err.txt; rc=$?
  [ "$rc" = 3 ] || fail "--drop of a missing file: status $rc"
  grep -qx 'kst3x-view: File not found: node/DOOR.SYS' err.txt || fail "--drop message: $(cat err.txt)"
) || exit 1

KST3X=$bin bash "$top/scripts/demo.sh" "$scratch/board" >demo.txt 2>&1
rc=$?
cd "$scratch/board" || exit 1
[ "$rc" = 0 ] || fail "demo: status $rc: $(tail -n 5 "$scratch/demo.txt")"
for b in TOP10 MSGS ULS DLS LAST10 TIMES; do
  [ -s "bulletins/$b.BBS" ] || fail "the demo wrote no bulletins/$b.BBS"
  grep -qx "==> bulletins/$b.BBS <==" "$scratch/demo.txt" || fail "demo did not show $b.BBS"
done
grep -q $'\x1b' "$scratch/demo.txt" && fail "demo sent colour to a captured stream"
"$view" --check bulletins/*.BBS >check.txt 2>&1 || fail "bulletins found wanting: $(cat check.txt)"
[ "$(grep -c ', a kst3x bulletin$' check.txt)" = 6 ] || fail "not six framed bulletins: $(cat check.txt)"
"$view" --html bulletins/TOP10.BBS >page.html || fail "--html: status $?"
grep -q 'Top 10 Callers' page.html || fail "page lacks the title"
echo ok
