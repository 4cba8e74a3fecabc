#!/usr/bin/env bash
# Storage with neither hard links nor RENAME_NOREPLACE (vfat before Linux 6.0,
# some FUSE and network file systems), made by strace answering link() and
# linkat() with EPERM and renameat2() with EINVAL: a fresh board is seeded all the same,
# under the node lock (a rename after checking the name is free) and without
# it (fcntl() failing: an exclusive create of the file itself).
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
require_strace
strace_knows renameat2 || skip "this strace does not know renameat2"
make_scratch
for lock in held failing; do
  rm -rf "$scratch/fresh" "$scratch/clean"
  populate_board "$scratch/fresh" fresh
  cp -a "$scratch/fresh" "$scratch/clean"
  (cd "$scratch/clean" && "$bin" >/dev/null 2>&1) || fail "fresh board: the clean run failed"
  inject=(-e inject=link,linkat:error=EPERM -e inject=renameat2:error=EINVAL)
  [ $lock = failing ] && inject+=(-e inject=fcntl:error=ENOLCK)
  (cd "$scratch/fresh" && exec env "$traced_env" strace -f -qq -o "$scratch/trace" \
    -e trace=link,linkat,renameat2,fcntl "${inject[@]}" "$bin" >/dev/null 2>"$scratch/err") ||
    fail "seeding without links, lock $lock: status $?: $(cat "$scratch/err")"
  grep -q 'renameat2.*INJECTED' "$scratch/trace" || fail "lock $lock: no exclusive rename was tried"
  if [ $lock = failing ]; then
    grep -q 'going on unlocked' "$scratch/err" || fail "the run was locked: $(cat "$scratch/err")"
  fi
  check_board "$scratch/fresh" "$scratch/clean" "$scratch/clean" populated \
    "seeding without links, lock $lock" || exit 1
  [ -z "$(leftovers "$scratch/fresh")" ] || fail "temporaries left: $(leftovers "$scratch/fresh")"
done
echo ok
