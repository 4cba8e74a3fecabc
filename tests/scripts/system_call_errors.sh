#!/usr/bin/env bash
# The real binary with each system call it makes after start-up (from the
# open of its settings file on) failing in turn, the n-th of its kind, once
# and from then on, with each of ENOSPC, EACCES, EPERM, EMFILE, ENOMEM and
# EINTR, on a first call on a fresh board and a normal call of a populated one
# with every display form on (LockWait = 1). Every call of every name is
# failed with KST3X_SWEEP=every; by default the calls failed are the first and
# the last of each name and the first of each name on each file, the files
# written by the same steps counting as one (the statistics files; the
# bulletins; their twins; the pages), which takes a fifth of the time. What
# each must give:
# - EINTR once: the call is made again and the run succeeds as a clean run;
# - EINTR from then on: status 255 within LockWait plus a second, no hang;
# - any other error: status 255 with a "kst3x: " message giving the error and
#   naming the file or folder the call worked on (failing once; failing from then on, the run
#   may stop at a later call), every statistics file and bulletin old or
#   wholly new; or status 0 where the run absorbs the failure by design (a
#   console that went away, the time zone file, the lock (a warning), the
#   close of a file only read, a quick path that falls back to the walk by
#   hand, a bulletin rewritten in place), and then every file exactly as a
#   clean run writes it.
# brk is left out: the kernel never fails it with an error (it returns the
# old break), and an injected one is read by the C library as a new break.
set -u
. "$(dirname "$0")/lib.sh"
bin=$(absolute_path "$1")
require_strace
# The sanitizers' runtime makes system calls of its own (mmap, pipe2 for its
# reports) that failing would stop it, not the run: the default build is swept.
grep -qa __asan_init "$bin" && skip "a sanitized build's runtime makes system calls of its own"
make_scratch
errors=(ENOSPC EACCES EPERM EMFILE ENOMEM EINTR)
# Each error's text, as the messages give it.
declare -A reason
for error in "${errors[@]}"; do
  reason[$error]=$(perl -MPOSIX -e '$! = &{"POSIX::'"$error"'"}; print "$!"')
done

board_of() {
  board=$1 kind=$1 forms=
  [ "$board" = formats ] && kind=populated forms=formats
  old=$scratch/$board.old
  clean=$scratch/$board.clean
}

# One line per system call the run makes after start-up: its name, its
# number among the calls of that name, and the file it works on ("-": none).
calls_of() {
  board_of "$1"
  local trace=$scratch/$board.trace
  (cd "$clean.traced" && env "$traced_env" strace -f -y -qq -o "$trace" "$bin" >/dev/null 2>&1) ||
    fail "$board: the traced clean run failed"
  perl -ne '
    next unless /^\d+\s+(\w+)\((.*)$/;
    my ($call, $rest) = ($1, $2);
    $seen{$call}++;
    $started ||= /kst3x\.cfg/;
    next unless $started;
    next if $call =~ /^(exit_group|exit|brk)$/;
    my $on = "-";
    # The current folder, asked for while a path is made whole: the message
    # names the file that path leads to.
    if ($call eq "getcwd") { print "$call $seen{$call} -\n"; next; }
    # A call relative to a folder works on the name it is given; others on
    # their descriptor'"'"'s file, or the path they are given.
    if ($call =~ /at2?$/ && $rest =~ /^(?:\d+<[^>]*>|AT_FDCWD<[^>]*>|AT_FDCWD), "([^"]+)"/) { $on = $1 }
    elsif ($rest =~ /^\d+<([^>]+)>/) { $on = $1 }
    elsif ($rest =~ /^"([^"]+)"/) { $on = $1 }
    $on =~ s{.*/}{}; $on =~ s/\.kst3x-new.*//;
    # An unnamed file (O_TMPFILE) keeps no name the trace could show, even
    # once it is linked into place: its calls are checked for all but the name.
    $on = "-" if $on =~ /^#\d+/;
    print "$call $seen{$call} $on\n";' "$trace" |
    perl -ane '
      my ($call, $n, $on) = @F;
      if (($ENV{KST3X_SWEEP} // "") eq "every") { print; next; }
      # The files the same steps write, as one.
      my $file = $on;
      if ($file =~ /^kst(?!3x).*\.txt$/i) { $file = "statistics" }
      elsif ($file =~ /^[a-f]$/i) { $file = "bulletin" }
      elsif ($file =~ /^([a-f]|index)\.html$/i) { $file = "page" }
      elsif ($file =~ /^[a-f]\./i) { $file = "twin" }
      $first{$call} //= $_;
      $last{$call} = $_;
      push @picked, $_ unless $seen{"$call $file"}++;
      END {
        my %out = map { $_ => 1 } @picked, values %first, values %last;
        print sort { (split " ", $a)[0] cmp (split " ", $b)[0] || (split " ", $a)[1] <=> (split " ", $b)[1] } keys %out;
      }'
}

# Fails one call in every way and checks each outcome.
fail_call() {
  board_of "$1"
  local call=$2 n=$3 on=$4 error when rc took what err
  local work=$scratch/$board.$call.$n
  for error in "${errors[@]}"; do
    for when in "$n" "$n+"; do
      what="$board: $call #$when failing with $error (on $on)"
      rm -rf "$work" && cp -a "$old" "$work"
      local t0=${EPOCHREALTIME/./}
      (cd "$work" && exec timeout 20 env "$traced_env" strace -f -qq -o /dev/null \
        -e trace="$call" -e inject="$call":error="$error":when="$when" "$bin" \
        >/dev/null 2>"$work.err")
      rc=$?
      took=$(( (${EPOCHREALTIME/./} - t0) / 1000 ))
      err=$(tail -n 1 "$work.err")
      [ $rc = 124 ] && fail "$what: still running after 20 s"
      if [ "$error" = EINTR ]; then
        if [ "$when" = "$n" ]; then
          [ $rc = 0 ] || fail "$what: an interrupted call was not made again: status $rc: $err"
          check_board "$work" "$clean" "$clean" populated "$what" || exit 1
        else
          # A call that is never needed again ends the run first (the last close).
          [ $rc = 255 ] || [ $rc = 0 ] || fail "$what: status $rc: $err"
          # LockWait and the second of retries, and the rest of the run, which
          # eight traced runs at once on a busy machine can stretch to a second.
          [ $took -lt 3000 ] || fail "$what: took ${took} ms, more than LockWait and a second"
          check_board "$work" "$old" "$clean" "$kind" "$what" || exit 1
        fi
        continue
      fi
      case $rc in
        255)
          if [ "$call" = write ] && [ -z "$err" ]; then :  # the message itself could not be written
          elif [ "$error" = ENOMEM ] && [ "$err" = "kst3x: Out of memory" ]; then :
          elif [ "$when" = "$n" ] && [ "$on" != - ]; then
            # The error itself, not another it was taken for ("File not found").
            [[ $err == "kst3x: ${reason[$error]}"*": "* ]] ||
              fail "$what: the message gives another reason: $err"
            grep -qiF -- "$on" <<<"$err" || fail "$what: the message names another file: $err"
          else
            [[ $err == "kst3x: "*": "* ]] || fail "$what: status 255 without a message naming a path"
          fi
          check_board "$work" "$old" "$clean" "$kind" "$what" || exit 1 ;;
        0) check_board "$work" "$clean" "$clean" populated "$what (status 0)" || exit 1 ;;
        *) fail "$what: status $rc: $err" ;;
      esac
    done
  done
}

for board in fresh formats; do
  board_of "$board"
  populate_board "$old" "$kind" "$forms"
  printf 'LockWait = 1\r\n' >>"$old/kst3x.cfg"
  cp -a "$old" "$clean" && cp -a "$old" "$clean.traced"
  (cd "$clean" && "$bin" >/dev/null 2>&1) || fail "$board: the clean run failed"
done
total=0
for board in fresh formats; do
  while read -r call n on; do
    jobs=8 in_background fail_call "$board" "$call" "$n" "$on"
    total=$((total + 1))
  done < <(calls_of "$board")
done
wait_all
echo "$total system calls failed in $((total * ${#errors[@]} * 2)) ways"
echo ok
