#!/usr/bin/env bash
# `cmake --install` puts both programs, the man pages, the README with every
# page of docs/, NEWS.md, the copyright and changelog files and the example
# board where GNUInstallDirs says; each man page renders without a warning
# from man and carries the project's version, and kst3x.cfg(5) lists every
# option line that --help lists.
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
version=$(project_version "$top")
for page in man1/kst3x.1 man1/kst3x-view.1 man5/kst3x.cfg.5; do
  f="$prefix/share/man/$page.gz"
  [ -f "$f" ] || fail "$f"
  zcat "$f" | head -n1 | grep -q "\"kst3x $version\"" || fail "$page: not version $version"
  if command -v man >/dev/null; then
    out=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$f" 2>&1 >/dev/null) || fail "man -l $page"
    [ -z "$out" ] || fail "man -l $page: $out"
    rendered=$(MANWIDTH=200 man -l "$f" 2>/dev/null)
    case $page in
      man5/*)
        "$bin" --help | sed -n 's/^  \([A-Z][A-Za-z]*\)\( [A-Z]*\)\{0,1\} = .*/\1/p' >"$scratch/options"
        [ -s "$scratch/options" ] || fail "no option lines in --help"
        while read -r option; do
          echo "$rendered" | grep -q "^ *$option[ =]" || fail "kst3x.cfg(5) lacks $option"
        done <"$scratch/options" ;;
      *) echo "$rendered" | grep -q "EXIT STATUS" || fail "$page renders without EXIT STATUS" ;;
    esac
  fi
done
for doc in NEWS.md copyright changelog.gz; do
  [ -s "$prefix/share/doc/kst3x/$doc" ] || fail "share/doc/kst3x/$doc"
done
zcat "$prefix/share/doc/kst3x/changelog.gz" | head -n1 | grep -q "^kst3x ($version) " ||
  fail "changelog.gz does not start with $version"
[ -f "$prefix/share/doc/kst3x/examples/kst3x.cfg" ] || fail "example board"
ls "$prefix/share/doc/kst3x/examples/callers/"*.sys >/dev/null 2>&1 || fail "example drop files"
doc=$prefix/share/doc/kst3x
cmp -s "$top/README.md" "$doc/README.md" || fail "README.md not installed as it is"
(cd "$top" && find docs -type f) | while read -r f; do
  cmp -s "$top/$f" "$doc/$f" || fail "$f not installed as it is"
done || exit 1
# Every page a man page names is there to be read.
for page in $(grep -ohE '[a-z]+\.md' "$top"/man/*.in | sort -u); do
  [ -f "$doc/$page" ] || [ -f "$doc/docs/$page" ] || fail "a man page names $page, not installed"
done
hosts=$prefix/share/doc/kst3x/examples/hosts
[ -x "$prefix/share/doc/kst3x/examples/kst3x-hook" ] || fail "the hook script, executable"
for host in synchronet mystic enigma wwiv x84 gamesrv vision3 maximus icy_board; do
  [ -f "$hosts/$host/kst3x.cfg" ] || fail "settings for $host"
done
for host in synchronet mystic wwiv; do
  [ -f "$hosts/$host/windows/LOGOFF.BAT" ] || fail "LOGOFF.BAT for $host"
  [ -f "$hosts/$host/windows/kst3x.cfg" ] || fail "Windows settings for $host"
done
echo ok
