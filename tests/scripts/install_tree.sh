#!/usr/bin/env bash
# `cmake --install` puts both programs, both man pages, the README with every
# page of docs/ and the example board where GNUInstallDirs says, and each man
# page renders.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
top=$2
build=$(dirname "$bin")
make_scratch
prefix=$scratch

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
[ -x "$prefix/bin/kst3x" ] || fail "bin/kst3x"
[ -x "$prefix/bin/kst3x-view" ] || fail "bin/kst3x-view"
for page in kst3x kst3x-view; do
  f="$prefix/share/man/man1/$page.1"
  [ -f "$f" ] || fail "$f"
  if command -v man >/dev/null; then
    out=$(MANWIDTH=80 man -l "$f" 2>&1) || fail "man -l $page: $out"
    echo "$out" | grep -q "EXIT STATUS" || fail "$page renders without EXIT STATUS"
  fi
done
[ -f "$prefix/share/doc/kst3x/examples/kst3x.cfg" ] || fail "example board"
ls "$prefix/share/doc/kst3x/examples/callers/"*.sys >/dev/null 2>&1 || fail "example drop files"
doc=$prefix/share/doc/kst3x
cmp -s "$top/README.md" "$doc/README.md" || fail "README.md not installed as it is"
(cd "$top" && find docs -type f) | while read -r f; do
  cmp -s "$top/$f" "$doc/$f" || fail "$f not installed as it is"
done || exit 1
# Every page a man page names is there to be read.
for page in $(grep -ohE '[a-z]+\.md' "$top"/man/*.1 | sort -u); do
  [ -f "$doc/$page" ] || [ -f "$doc/docs/$page" ] || fail "a man page names $page, not installed"
done
echo ok
