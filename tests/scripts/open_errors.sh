#!/usr/bin/env bash
# The real binary with the open, or the look at the opened file (fstat), of
# one input failing with a system error. Only a lock-out list that is not
# there is taken as empty; every other error stops the run naming the file
# and giving the system's reason, before a caller is ranked.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
require_strace
make_scratch
populate_board "$scratch/board" populated
cd "$scratch/board" || exit 1
cp -a . "$scratch/before"

# inject FILE CALLS ERROR: one run with every CALLS touching FILE failing with ERROR.
inject() {
  local calls=$2
  env "$traced_env" strace -qq -o "$scratch/trace" -P "$1" -e trace="$calls" \
    -e inject="$calls":error="$3" "$bin" >"$scratch/out" 2>"$scratch/err"
}

stat_calls=fstat,newfstatat,statx
# file, calls failing, error, status, standard error's last line
while IFS='|' read -r file calls error want line; do
  [ -n "$file" ] || continue
  [ "$calls" = stat ] && calls=$stat_calls
  what="$error at $calls of $file"
  rm -rf "$scratch/board.run" && cp -a "$scratch/before" "$scratch/board.run" && cd "$scratch/board.run"
  inject "$file" "$calls" "$error"; rc=$?
  grep -q INJECTED "$scratch/trace" || fail "$what: never reached"
  [ "$rc" = "$want" ] || fail "$what: status $rc, not $want: $(cat "$scratch/err")"
  got=$(grep '^kst3x: ' "$scratch/err" | tail -n 1)
  [ "$got" = "$line" ] || fail "$what: '$got', not '$line'"
  if [ "$want" = 255 ]; then
    for f in data/kstcalls.txt data/kstlst10.txt bull/a; do
      cmp -s "$f" "$scratch/before/$f" || fail "$what: $f was written"
    done
    grep -q 'Lock out list KST3X.LST not found' "$scratch/out" && fail "$what: taken as missing"
  else
    grep -q 'Lock out list KST3X.LST not found' "$scratch/out" || fail "$what: not announced"
  fi
  cd "$scratch/board" || exit 1
done <<'EOF'
data/KST3X.LST|openat,openat2|EIO|255|kst3x: Input/output error: data\KST3X.LST
data/KST3X.LST|openat,openat2|EMFILE|255|kst3x: Too many open files: data\KST3X.LST
data/KST3X.LST|openat,openat2|ENOMEM|255|kst3x: Cannot allocate memory: data\KST3X.LST
data/KST3X.LST|openat,openat2|EACCES|255|kst3x: Permission denied: data\KST3X.LST
data/KST3X.LST|openat,openat2|ENOENT|0|
data/KST3X.LST|openat,openat2|ENOTDIR|0|
data/KST3X.LST|stat|EIO|255|kst3x: Input/output error: data\KST3X.LST
kst3x.cfg|stat|EIO|255|kst3x: Input/output error: kst3x.cfg
node/DOOR.SYS|stat|EIO|255|kst3x: Input/output error: node\door.sys
data/ksttimes.txt|stat|EIO|255|kst3x: Input/output error: data\ksttimes.txt
EOF
echo ok
