#!/usr/bin/env bash
# The real kst3x asked for every twin by option lines, counting callers whose
# names and towns, and a since-line of ksttimes.txt, hold every host's code
# forms: no file keeps one of them live, and kst3x-view --check --config
# passes every file, each read by its format.
set -u
. "$(dirname "$0")/lib.sh"
bin=$1
view=$(dirname "$bin")/kst3x-view
[ -x "$view" ] || fail "no kst3x-view beside $bin"
make_scratch
cd "$scratch" || exit 1

# DOOR.SYS of caller $1 from town $2, the counts varied by $3.
hostile_drop_file() {
  drop_file "$1" "$3" | awk -v town="$2" 'NR == 11 { printf "%s\r\n", town; next } { print }'
}

# A board in $1 with every twin, the option lines after $1 added, and the
# two hostile callers counted on it.
count_hostile_callers() {
  local dir=$1
  shift
  make_board "$dir"
  printf '%s\r\n' 'Formats = ans, utf8ans, asc, pipe, pcb, ctrla' "$@" >>"$dir/kst3x.cfg"
  hostile_drop_file '|04EVIL|CL|PA' '@X4FTOWN' 1 >"$dir/node/DOOR.SYS"
  (cd "$dir" && "$bin" >out.txt 2>&1) || fail "$dir: first call: $(cat "$dir/out.txt")"
  # A since-line of codes, carried by the next call into the call-time bulletins.
  sed -i "9s/.*/$(printf '\033[2J\033[5;31m\001L\0031@CLS@|04@X4F%%UN{PAUSE}')\r/" \
    "$dir/data/ksttimes.txt"
  hostile_drop_file 'CLS@' '%UN {PAUSE}' 2 >"$dir/node/DOOR.SYS"
  (cd "$dir" && "$bin" >out.txt 2>&1) || fail "$dir: second call: $(cat "$dir/out.txt")"
}

# Board $1's six bulletins and their twins of extensions $2...: each is
# there, the callers' rows (lines 7 to 16 of the five rankings) keep no form
# live, the frame's "@" before a row included, and the check passes all.
expect_inert() {
  local dir=$1 b ext file
  shift
  (
    cd "$dir" || exit 1
    for b in a b c d e f; do
      for ext in "" "$@"; do
        file=bull/$b${ext:+.$ext}
        [ -s "$file" ] || fail "$dir: no $file"
        if [ "$b" = f ]; then
          since=$(LC_ALL=C grep -a -o 'compiled since [^.]*' "$file")
          [ -n "$since" ] || fail "$dir: no since-line in $file"
          if printf '%s' "$since" | LC_ALL=C grep -qaF -e $'\033' -e $'\001' -e $'\003' \
            -e '@CLS@' -e '|04' -e '@X4F' -e '%UN' -e '{PAUSE}'; then
            fail "$dir: a code of the since-line is live in $file"
          fi
          continue
        fi
        sed -n 7,16p "$file" | grep -q 'EVIL' || fail "$dir: $file does not show the caller"
        if sed -n 7,16p "$file" |
          LC_ALL=C grep -qF -e '|04' -e '|CL' -e '|PA' -e '@X4F' -e '%UN' -e '{PAUSE}' -e '@CLS@'
        then
          fail "$dir: a caller's code is live in $file"
        fi
      done
    done
    "$view" --check --config kst3x.cfg bull/* >check.txt 2>&1 ||
      fail "$dir: found wanting: $(grep -v '^ ' check.txt | grep -v clean)"
    [ "$(grep -c ', a kst3x bulletin$' check.txt)" = $((6 * ($# + 1))) ] ||
      fail "$dir: not every file checked as a bulletin: $(cat check.txt)"
  ) || exit 1
}

count_hostile_callers default
expect_inert default ANS UTF8ANS ASC PIP PCB MSG

# Mystic shows the ".ASC" file to callers without ANSI: the pipe twin takes
# that name, the plain twin another.
count_hostile_callers renamed 'FormatExtension pipe = ASC' 'FormatExtension asc = TXT'
expect_inert renamed ANS UTF8ANS TXT ASC PCB MSG
echo ok
