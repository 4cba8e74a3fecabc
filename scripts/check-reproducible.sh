#!/usr/bin/env bash
# Builds both packages twice, from two clones of this checkout's commit in
# folders of different names and depths, with the same SOURCE_DATE_EPOCH,
# and fails unless the two Debian packages and the two zips are byte for
# byte the same. What is not committed is not in the clones.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$top" rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kst3x-twice.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
clones=("$scratch/one" "$scratch/other/kst3x-build-two")
for clone in "${clones[@]}"; do
  git clone -q --no-checkout "$top" "$clone"
  git -C "$clone" checkout -q "$commit"
  "$clone/scripts/package.sh" >"$clone.log" 2>&1 || { tail -n 30 "$clone.log"; exit 1; }
done
status=0
for package in build/packages/kst3x_*_amd64.deb build-windows/packages/kst3x-*-win64.zip; do
  # shellcheck disable=SC2206 # the pattern names one file in each clone
  one=(${clones[0]}/$package) two=(${clones[1]}/$package)
  [ -f "${one[0]}" ] && [ -f "${two[0]}" ] || { echo "FAIL: no $package"; exit 1; }
  if cmp -s "${one[0]}" "${two[0]}"; then
    echo "same: $(basename "${one[0]}") ($(stat -c %s "${one[0]}") bytes, $(sha256sum <"${one[0]}" | cut -c1-16))"
  else
    echo "FAIL: $(basename "${one[0]}") differs between the two builds:"
    cmp -l "${one[0]}" "${two[0]}" | head -n 5
    status=1
  fi
done
exit $status
