#!/usr/bin/env bash
# Durability as the real binary's system calls show it, on a normal call, a
# first call (seeding by links), a first call where the storage has no links
# (the fallback rename under the lock), one where it has no links and the lock
# fails (each file created as itself) and a call with every display form on:
# each statistics temporary flushed after its last write and before it is
# renamed or linked into place, the data folder flushed after the last of
# those and before the unlock, and no temporary created more open than the
# file it replaces (the board's statistics files are 0600, its bulletins 0640).
# The boards keep a history by day: a populated board's call replaces
# kst30day.txt, a first call kstdays.txt too, the folder flushed between.
# Then every flush and every close of a temporary made to fail in turn: the
# run stops with 255 naming the file, and the file keeps its old bytes.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
here=$(dirname "$0")
require_strace
make_scratch
umask 022
board_options=("HistoryDays = 30")

traced=openat,openat2,write,pwrite64,writev,fsync,fdatasync,close,rename,renameat,renameat2,link,linkat,unlinkat,flock,fcntl
# strace tampers only with the calls it traces: $refused lists the calls
# $inject fails, for a trace of other calls to name too.
board_of() {
  board=$1 kind=populated forms= inject=() refused=
  case $board in
    fresh) kind=fresh ;;
    fallback) kind=fresh inject=(-e inject=link,linkat:error=EPERM) refused=link,linkat &&
      strace_knows renameat2 && inject+=(-e inject=renameat2:error=EINVAL) refused+=,renameat2 ;;
    # The lock refused whether it is taken by flock or by a record lock.
    unlocked) kind=fresh refused=link,linkat,flock,fcntl
      inject=(-e inject=link,linkat:error=EPERM -e inject=flock,fcntl:error=ENOLCK) &&
      strace_knows renameat2 && inject+=(-e inject=renameat2:error=EINVAL) refused+=,renameat2 ;;
    formats) forms=formats ;;
  esac
  old=$scratch/$board.old
  work=$scratch/$board
}

boards=(populated fresh fallback unlocked formats)
for board in "${boards[@]}"; do
  board_of "$board"
  populate_board "$old" "$kind" "$forms"
  chmod 0600 "$old"/data/kst*.txt 2>/dev/null
  chmod 0640 "$old"/bull/? 2>/dev/null
  rm -rf "$work" && cp -a "$old" "$work"
  (cd "$work" && exec env "$traced_env" strace -f -y -qq -o "$work.trace" -e trace="$traced" \
    "${inject[@]}" "$bin" >/dev/null 2>"$work.err") ||
    fail "$board: status $?: $(cat "$work.err")"
  [ "$board" != fallback ] || grep -q 'linkat.*INJECTED' "$work.trace" ||
    fail "fallback: no link was refused"
  locking=
  [ "$board" = unlocked ] && locking=unlocked
  perl "$here/check_flushes.pl" "$work.trace" "$work" "$old" "$board" $locking || exit 1
done

# The n-th call of one kind failing with an I/O error where it works on a
# temporary: the run stops naming the file, and the file keeps its old bytes.
# (A data folder that cannot be flushed is passed over by design: its
# renames have happened, and the files' contents were flushed.)
fail_each() {
  board_of "$1"
  local call=$2 n=0 rc target line
  local calls=$scratch/$board.$call
  work=$scratch/$board.$call.work
  rm -rf "$work" && cp -a "$old" "$work"
  (cd "$work" && exec env "$traced_env" strace -f -y -qq -o "$calls" -e trace="$call${refused:+,$refused}" \
    "${inject[@]}" "$bin" >/dev/null 2>&1) || fail "$board: the clean traced run failed"
  local tried=0
  while IFS= read -r line; do
    case $line in *"$call("*) n=$((n + 1)) ;; *) continue ;; esac
    # A temporary, or a statistics file created as itself (the only ones flushed).
    case $line in *.kst3x-new*) ;; *"fsync("*"<$work/data/kst"*) ;; *) continue ;; esac
    tried=$((tried + 1))
    target=$(printf '%s\n' "$line" | sed -nE 's|.*<'"$work"'/([^>]*)>.*|\1|p' |
      sed -E 's/(\.[0-9]+-[0-9]+)?\.kst3x-new$//')
    [ -n "$target" ] || fail "$board: no file in: $line"
    rm -rf "$work" && cp -a "$old" "$work"
    (cd "$work" && exec env "$traced_env" strace -f -qq -o /dev/null -e trace="$call${refused:+,$refused}" \
      "${inject[@]}" -e inject="$call":error=EIO:when=$n "$bin" >/dev/null 2>"$work.err")
    rc=$?
    [ $rc = 255 ] || fail "$board: $call #$n failing ($line): status $rc"
    grep -q '^kst3x: Input/output error: ' "$work.err" ||
      fail "$board: $call #$n failing: $(cat "$work.err")"
    grep -qiF "$(basename "$target")" "$work.err" ||
      fail "$board: $call #$n failing on $target: the message names another file: $(cat "$work.err")"
    if [ "$target" = data/kstlog.txt ]; then
      # The log is appended to: a failed flush leaves its old lines, and the
      # line written may stay after them (its fingerprint keeps a rerun from
      # logging the call twice).
      [ ! -e "$old/$target" ] ||
        cmp -s -n "$(stat -c %s "$old/$target")" "$old/$target" "$work/$target" ||
        fail "$board: $call #$n failing: the log lost old lines"
    elif [ -e "$old/$target" ]; then
      cmp -s "$old/$target" "$work/$target" ||
        fail "$board: $call #$n failing: $target did not keep its old bytes"
    elif [[ $line != *.kst3x-new* ]]; then
      [ ! -e "$work/$target" ] || fail "$board: $call #$n failing: $target left unflushed"
    fi
    [ -z "$(leftovers "$work")" ] || fail "$board: $call #$n failing: temporaries left"
  done <"$calls"
  [ $tried -gt 0 ] || fail "$board: no $call of a temporary was seen"
  echo "$board: $tried of $n ${call}s failed in turn"
}
for board in populated fresh fallback unlocked formats; do
  for call in fsync close; do in_background fail_each "$board" "$call"; done
done
wait_all
echo ok
