#!/usr/bin/env bash
# The real binary's temporaries: runs without the node lock never share one,
# and a leftover that cannot be removed blocks nothing.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
make_scratch
open_scratch
cd "$scratch" || exit 1

# A board that has counted calls, owned by the user the runs run as.
populated() {
  rm -rf "$scratch/$1" && populate_board "$scratch/$1" populated
  [ "$(id -u)" = 0 ] && chown -R 65534:65534 "$scratch/$1"
  cd "$scratch/$1" || exit 1
}

# On a file system without locks (strace answers the lock with ENOLCK) the
# runs go on unlocked, and sixteen of them at once must all succeed.
if command -v strace >/dev/null 2>&1 && strace -qq -o /dev/null true 2>/dev/null; then
  populated unlocked
  pids=()
  for n in $(seq 1 16); do
    as_ordinary env "$traced_env" strace -f -qq -o /dev/null -e trace=fcntl \
      -e inject=fcntl:error=ENOLCK "$bin" >"../out$n.txt" 2>"../err$n.txt" &
    pids+=($!)
  done
  for n in $(seq 1 16); do
    wait "${pids[$((n - 1))]}" || fail "unlocked run $n of 16: status $?: $(cat "../err$n.txt")"
    grep -q 'going on unlocked' "../err$n.txt" || fail "unlocked run $n was locked: $(cat "../err$n.txt")"
  done
  [ -z "$(leftovers .)" ] || fail "unlocked runs left temporaries: $(leftovers .)"
else
  echo "no strace to take the locks away: the unlocked runs are left out"
fi

# In a shared folder (sticky, world-writable, owned by root) another user's
# leftover under the fixed name cannot be removed; the run goes past it.
if [ "$(id -u)" = 0 ]; then
  populated shared
  chown root:root data && chmod 1777 data
  printf 'not mine' >data/kstcalls.txt.kst3x-new
  as_ordinary "$bin" >../out.txt 2>../err.txt || fail "run past a leftover: status $?: $(cat ../err.txt)"
  [ "$(cat data/kstcalls.txt.kst3x-new)" = 'not mine' ] || fail "the other user's leftover changed"
  [ "$(leftovers .)" = ./data/kstcalls.txt.kst3x-new ] || fail "temporaries left: $(leftovers .)"
  grep -q 'JOHN SMITH' data/kstcalls.txt || fail "the call was not ranked"
else
  echo "no second user without root: the shared-folder case is left out"
fi

echo ok
