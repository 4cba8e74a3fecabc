#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in build-fuzz/ and runs each for
# a bounded time. Fails when any harness crashes, leaks or trips a sanitizer.
#
#   scripts/fuzz.sh [seconds-per-harness]        (default 30)
#
# FUZZ_HARNESSES="settings whole_run" limits the run to some harnesses;
# FUZZ_ARGS adds libFuzzer options (for example "-jobs=4 -workers=4").
# New inputs the fuzzer finds go to build-fuzz/corpus/<harness>/, crash
# inputs to build-fuzz/artifacts/; the committed seeds in fuzz/corpus/ are
# only read.
set -euo pipefail

seconds=${1:-30}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$source_dir/build-fuzz
harnesses=${FUZZ_HARNESSES:-"settings drop_file ranking_file call_times day_file lockout_list user_base whole_run"}

cd "$source_dir"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
summary=()
for name in $harnesses; do
  binary=$build_dir/fuzz/fuzz_$name
  work=$build_dir/corpus/$name
  artifacts=$build_dir/artifacts
  log=$build_dir/fuzz_$name.log
  mkdir -p "$work" "$artifacts"
  options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/$name-")
  if [[ -f fuzz/$name.dict ]]; then options+=(-dict="fuzz/$name.dict"); fi
  echo "== fuzz_$name for ${seconds}s"
  status=0
  # shellcheck disable=SC2086
  "$binary" "${options[@]}" ${FUZZ_ARGS:-} "$work" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [[ $status -ne 0 ]] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|fuzz check failed' "$log"; then
    failed+=("$name")
    echo "   FAILED (status $status); log: $log"
    grep -E 'ERROR|runtime error|fuzz check failed|Test unit written' "$log" | head -n 5 | sed 's/^/   /'
  fi
  summary+=("$(printf '%-14s %12s executions in %ss' "$name" "${runs:-?}" "$seconds")")
done

echo
printf '%s\n' "${summary[@]}"
if [[ ${#failed[@]} -ne 0 ]]; then
  echo "fuzz.sh: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz.sh: all harnesses ran clean"
