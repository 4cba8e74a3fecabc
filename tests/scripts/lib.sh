# What the shell tests share (the build runs every other *.sh here as a
# test). Source it first thing:
#   . "$(dirname "$0")/lib.sh"

fail() { echo "FAIL: $*"; exit 1; }

# $1 as an absolute path, which holds after the test changes folders.
absolute_path() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
skip() { echo "SKIP: $*"; exit 77; }

# The version the source tree $1 builds: the one in its CMakeLists.txt.
project_version() {
  sed -n 's/^project(kst3x VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt"
}

# A fresh folder in $TMPDIR (else /tmp), in $scratch, removed when the test ends.
make_scratch() {
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/kst3x-test.XXXXXX") || fail "no scratch folder"
  trap 'rm -rf "$scratch"' EXIT
}

# The shell tests' board in folder $1 (default: here): its settings, the data,
# drop-file and bulletin folders, and an empty lock-out list.
make_board() {
  local dir=${1:-.}
  mkdir -p "$dir/data" "$dir/node" "$dir/bull" || fail "cannot make a board in $dir"
  printf '%s\r\n' YES data node bull/a bull/b bull/c bull/d bull/e bull/f x y >"$dir/kst3x.cfg"
  # Option lines a test asks every board of it to have.
  if [ ${#board_options[@]} -gt 0 ]; then printf '%s\r\n' "${board_options[@]}" >>"$dir/kst3x.cfg"; fi
  : >"$dir/data/KST3X.LST"
}

# The option lines after the eleven; none unless a test sets some.
board_options=()

# The option line that turns every display form on: each twin, the pages and
# kst3x.json.
every_format='Formats = ans, utf8ans, asc, pipe, pcb, ctrla, html, json'
# The option lines that turn every file of a call on: every form, the history
# by day and its bulletin, the caller log with all three periods and a period
# bulletin of each period and each ranking kind (four of the twelve, which
# share one writer), over a hundred files a call. SameDropFile = skip is left
# to the in-memory sweeps: a run after a kill would skip the call these
# scripts expect counted once.
every_file=("$every_format" "HistoryDays = 30" "DaysBulletin = bull/g" "CallLog = 400"
  "Periods = week, month, year" "PeriodBulletin week callers = bull/w"
  "PeriodBulletin month messages = bull/m" "PeriodBulletin year uploads = bull/u"
  "PeriodBulletin year downloads = bull/v")

# DOOR.SYS of a remote caller on standard output: name $1; number $2 varies
# the counts and the hour.
drop_file() {
  local name=$1 k=$2 n v
  for n in $(seq 1 52); do
    case $n in
      1) v=COM1: ;; 2) v=38400 ;; 10) v=$name ;; 11) v="SPRINGFIELD, IL" ;;
      16) v=$((10 + 7 * k)) ;; 28) v=$((3 * k + 1)) ;; 29) v=$((50 - 2 * k)) ;;
      44|45) v=$(printf '%02d:15' $((k % 24))) ;; 52) v=$((k * k)) ;; *) v=0 ;;
    esac
    printf '%s\r\n' "$v"
  done
}

# A board in $1 for the runs of $bin: populated (eleven callers, so every ranking has ten real
# lines, a lock-out list and all bulletins) or fresh (no statistics file and
# no bulletin); with $3 = formats, every file of a call on (every_file). Then
# the drop file of the call the kills hit.
populate_board() {
  local dir=$1 kind=$2 forms=${3:-} k
  make_board "$dir"
  [ "$forms" = formats ] && printf '%s\r\n' "${every_file[@]}" >>"$dir/kst3x.cfg"
  if [ "$kind" = populated ]; then
    printf 'SOMEONE ELSE\r\n' >"$dir/data/KST3X.LST"
    for k in $(seq 1 11); do
      drop_file "CALLER $k" "$k" >"$dir/node/DOOR.SYS"
      (cd "$dir" && "$bin" >/dev/null 2>&1) || fail "setting up the board: run $k failed"
    done
  fi
  drop_file "JOHN SMITH" 20 >"$dir/node/DOOR.SYS"
}

# Standard input with the digits of every "nn-nn-nn" date and "nn:nn:nn"
# time masked, so that a run at another moment compares equal.
mask_stamps() {
  LC_ALL=C sed -E 's/[0-9]{2}-[0-9]{2}-[0-9]{2}/##-##-##/g; s/[0-9]{2}:[0-9]{2}:[0-9]{2}/##:##:##/g'
}

# Checks the board in $1 against the board before the run ($2) and after a
# clean run ($3), the date and time digits masked, and for a fresh board
# ($4 = fresh) against seeding: every file of the board must be old or
# wholly new, never torn, never missing when it was there. $5 names the step.
# The files held are every file of the board before or after, twins and pages
# included.
check_board() {
  local files
  mapfile -t files < <({ (cd "$2" && find . -type f) && (cd "$3" && find . -type f); } |
    sed 's|^\./||' | LC_ALL=C sort -u)
  perl "$(dirname "${BASH_SOURCE[0]}")/check_board.pl" "$@" "${files[@]}"
}

# Runs "$@" in the background, at most $jobs (default 4) at once, its output
# kept in a file of its own; wait_all shows each part's output in order and
# fails when any part failed.
parts_started=0
in_background() {
  while [ "$(jobs -rp | wc -l)" -ge "${jobs:-4}" ]; do sleep 0.05; done
  local out=$scratch/part.$parts_started
  parts_started=$((parts_started + 1))
  { ("$@") >"$out" 2>&1; echo $? >"$out.status"; } &
}
wait_all() {
  local i failed=0
  wait
  for i in $(seq 0 $((parts_started - 1))); do
    cat "$scratch/part.$i"
    [ "$(cat "$scratch/part.$i.status")" = 0 ] || failed=1
  done
  parts_started=0
  [ $failed = 0 ] || fail "a part run in the background failed (above)"
}

# Every entry under folder $1 (default: here) with its type, size, mode and
# modification time, then every file's checksum: the same output, the same folder.
snapshot() {
  (cd "${1:-.}" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort &&
    find . -type f -exec md5sum {} + | LC_ALL=C sort)
}

# The temporaries left under folder $1, one a line.
leftovers() { find "$1" -name '*.kst3x-new' | LC_ALL=C sort; }

# The environment of a traced run: LeakSanitizer cannot run under a tracer, so
# a sanitized build checks everything else there, and leaks in untraced runs.
traced_env="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Exits 77 unless strace is installed and may trace here.
require_strace() {
  command -v strace >/dev/null 2>&1 ||
    skip "strace is not installed (Debian package strace; scripts/install-test-tools.sh)"
  strace -qq -o /dev/null true 2>/dev/null || skip "strace cannot trace here (ptrace not permitted)"
}

# Whether this system's strace knows system call $1 (renameat2 is new).
strace_knows() { strace -qq -o /dev/null -e trace="$1" true 2>/dev/null; }

# Runs its arguments as an unprivileged user (nobody) when the test runs as
# root, who reads and removes anything; else as they are. The scratch folder
# must then be reachable: open_scratch.
as_ordinary() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
  else
    "$@"
  fi
}

# Lets the unprivileged user of as_ordinary reach and use the scratch folder.
open_scratch() {
  chmod 0755 "$scratch" || fail "chmod $scratch"
  if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null 2>&1 || skip "setpriv is not installed (Debian package util-linux)"
    chown -R 65534:65534 "${@:-$scratch}" || fail "chown"
  fi
}

# Holds the node lock of data folder $1 as another node's run would (a record
# lock on byte 0 of kst3x.lck, which wine takes for the Windows build too)
# until killed; prints nothing, and creates file $2 once it holds the lock.
# Start it in the background (its process is then $!), then wait_for "$2".
hold_node_lock() {
  exec perl -MFcntl -e '
    my ($file, $ready) = @ARGV;
    sysopen(my $fh, $file, O_RDWR | O_CREAT, 0666) or die "open $file: $!\n";
    # struct flock on Linux: l_type, l_whence, l_start, l_len, l_pid.
    my $byte = pack("s s x4 q q i x4", F_WRLCK, 0, 0, 1, 0);
    fcntl($fh, F_SETLKW, $byte) or die "lock: $!\n";
    open(my $mark, ">", $ready) or die "$ready: $!\n";
    close $mark;
    sleep 1 while 1;' "$1/kst3x.lck" "$2"
}

# Waits up to ten seconds for file $1 to exist.
wait_for() {
  local n
  for n in $(seq 1 100); do [ -e "$1" ] && return 0; sleep 0.1; done
  fail "waited in vain for $1"
}
