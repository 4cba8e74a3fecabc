#!/usr/bin/env bash
# The programs link no test support: no fake platform, no test board. The
# symbols tell, so a fake compiled into the product library again shows here.
set -u
bin=$1
view=$(dirname "$bin")/kst3x-view
command -v nm >/dev/null || { echo "SKIP: nm is not installed (Debian package binutils)"; exit 77; }
for program in "$bin" "$view"; do
  [ -x "$program" ] || { echo "FAIL: $program was not built"; exit 1; }
  nm -C "$program" >/dev/null 2>&1 || { echo "FAIL: nm cannot read $program"; exit 1; }
  found=$(nm -C "$program" | grep -E 'kst3x::(Fake|AddBoard|BoardSettings)')
  [ -z "$found" ] || { echo "FAIL: $program holds test support:"; echo "$found" | head; exit 1; }
done
# The same search does find the fakes where they belong, so it is not blind.
tests=$(dirname "$bin")/tests/kst3x_tests
if [ -x "$tests" ]; then
  nm -C "$tests" | grep -q 'kst3x::FakeFileSystem' || { echo "FAIL: the search is blind"; exit 1; }
fi
echo ok
