#!/usr/bin/env bash
# Whole runs under valgrind's memcheck, every display form on: a normal call
# on a populated board, a first call on a fresh one and a reset. Any invalid
# read or write, use of an uninitialized value or leak fails. A sanitized
# build has its own checks and cannot run under valgrind: it skips, as does
# a machine without valgrind (scripts/install-test-tools.sh installs it).
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
command -v valgrind >/dev/null 2>&1 ||
  skip "valgrind is not installed (Debian package valgrind; scripts/install-test-tools.sh)"
grep -qa __asan_init "$bin" && skip "a sanitized build checks its own memory"
make_scratch

memcheck() {
  local what=$1
  shift
  valgrind -q --error-exitcode=99 --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite,indirect --track-origins=yes \
    --log-file="$scratch/valgrind.log" "$bin" "$@" >/dev/null 2>"$scratch/err"
  local rc=$?
  [ $rc = 0 ] || fail "$what: status $rc: $(cat "$scratch/err") $(cat "$scratch/valgrind.log")"
  # Its reports, not its notes ("--pid--": a system call it does not know,
  # openat2 on older versions, which the run then does without).
  ! grep -q '^==' "$scratch/valgrind.log" || fail "$what: $(cat "$scratch/valgrind.log")"
}

for kind in populated fresh; do
  populate_board "$scratch/$kind" "$kind" formats
  (cd "$scratch/$kind" && memcheck "$kind board, a call") || exit 1
done
[ -f "$scratch/fresh/bull/kst3x.json" ] || fail "the fresh board's call wrote no kst3x.json"
(cd "$scratch/populated" && memcheck "populated board, a reset" /RT) || exit 1
echo ok
