#!/usr/bin/env bash
# The programs link no test support: no fake platform, no test board. The
# symbols tell, so a fake compiled into the product library again shows here.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
view=$(dirname "$bin")/kst3x-view
command -v nm >/dev/null || skip "nm is not installed (Debian package binutils)"
for program in "$bin" "$view"; do
  [ -x "$program" ] || fail "$program was not built"
  nm -C "$program" >/dev/null 2>&1 || fail "nm cannot read $program"
  found=$(nm -C "$program" | grep -E 'kst3x::(Fake|AddBoard|BoardSettings)')
  [ -z "$found" ] || fail "$program holds test support:"$'\n'"$(echo "$found" | head)"
done
# The same search does find the fakes where they belong, so it is not blind.
tests=$(dirname "$bin")/tests/kst3x_tests
if [ -x "$tests" ]; then
  nm -C "$tests" | grep -q 'kst3x::FakeFileSystem' || fail "the search is blind"
fi
echo ok
