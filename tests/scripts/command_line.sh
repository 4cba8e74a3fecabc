#!/usr/bin/env bash
# The real binary's command line: help, version and a wrong option touch
# nothing on disk, even with a real caller waiting in the drop file;
# --config names the settings file.
. "$(dirname "$0")/lib.sh"
bin=$1
top=$2
make_scratch

board=$scratch/board
mkdir -p "$board"
cp -R "$top/example/." "$board/"
cp "$board/callers/1-john-smith.sys" "$board/node/DOOR.SYS"
cd "$board" || exit 1

before=$(snapshot)
version=$(project_version "$top")

for args in "--help" "-h" "/?" "/RT -h" "--version" "--x" "--config" "/RT --drop-file"; do
  # shellcheck disable=SC2086 # the words of $args are the arguments
  "$bin" $args >"$scratch/out" 2>"$scratch/err"; rc=$?
  case $args in
    --version)
      [ "$rc" = 0 ] || fail "$args: status $rc"
      [ "$(head -n1 "$scratch/out")" = "kst3x $version" ] || fail "$args: $(cat "$scratch/out")"
      sed -n 2p "$scratch/out" | grep -q 'MIT License' || fail "$args: no licence line"
      ;;
    --x | --config | "/RT --drop-file")
      [ "$rc" = 255 ] || fail "$args: status $rc"
      [ -s "$scratch/out" ] && fail "$args: printed on standard output: $(cat "$scratch/out")"
      case $args in
        --x) want="kst3x: unknown option --x" ;;
        *) want="kst3x: ${args##* } needs a value" ;;
      esac
      want="$want"$'\n'"Try 'kst3x --help'."
      [ "$(cat "$scratch/err")" = "$want" ] || fail "$args: $(cat "$scratch/err")"
      ;;
    *)
      [ "$rc" = 0 ] || fail "$args: status $rc"
      head -n1 "$scratch/out" | grep -q '^Usage: kst3x ' || fail "$args: $(head -n1 "$scratch/out")"
      grep -q 'LockWait = SECONDS' "$scratch/out" || fail "$args: the option lines are not listed"
      ;;
  esac
  case $args in --x | --config | "/RT --drop-file") ;; *) [ -s "$scratch/err" ] && fail "$args: $(cat "$scratch/err")" ;; esac
  grep -q $'\x1b' "$scratch/out" && fail "$args: escape sequence written"
  [ "$(snapshot)" = "$before" ] || fail "$args changed the board: $(diff <(echo "$before") <(snapshot))"
done

# --config from elsewhere: the paths inside stay relative to the current folder.
mkdir "$scratch/conf"
mv kst3x.cfg "$scratch/conf/node1.cfg"
"$bin" --config "$scratch/conf/node1.cfg" >"$scratch/out" 2>"$scratch/err"; rc=$?
[ "$rc" = 0 ] || fail "--config: status $rc: $(cat "$scratch/err")"
[ -s data/kstcalls.txt ] || fail "--config: the call was not counted in the board's data folder"
grep -q 'JOHN SMITH' bulletins/TOP10.BBS || fail "--config: the caller is not in the bulletin"
[ -e "$scratch/conf/data" ] && fail "--config: paths were taken relative to the settings file"
"$bin" --config nowhere.cfg >"$scratch/out" 2>"$scratch/err"; rc=$?
[ "$rc" = 255 ] || fail "--config nowhere.cfg: status $rc"
[ "$(cat "$scratch/err")" = "kst3x: File not found: nowhere.cfg" ] || fail "$(cat "$scratch/err")"
# --drop-file: the file a host hands over, or its node's folder.
mkdir "$scratch/temp7"
cp callers/2-mary-jones.sys "$scratch/temp7/Door.Sys"
rm node/DOOR.SYS
"$bin" --config "$scratch/conf/node1.cfg" --drop-file "$scratch/temp7" >"$scratch/out" 2>"$scratch/err"; rc=$?
[ "$rc" = 0 ] || fail "--drop-file FOLDER: status $rc: $(cat "$scratch/err")"
grep -q 'MARY JONES' bulletins/LAST10.BBS || fail "--drop-file FOLDER: the caller was not counted"
cp callers/3-ray-olsen.sys "$scratch/ray.txt"
"$bin" --config="$scratch/conf/node1.cfg" "--drop-file=$scratch/ray.txt" >"$scratch/out" 2>"$scratch/err"; rc=$?
[ "$rc" = 0 ] || fail "--drop-file FILE: status $rc: $(cat "$scratch/err")"
grep -q 'RAY OLSEN' bulletins/LAST10.BBS || fail "--drop-file FILE: the caller was not counted"
"$bin" --config "$scratch/conf/node1.cfg" --drop-file "$scratch" >"$scratch/out" 2>"$scratch/err"; rc=$?
[ "$rc" = 255 ] || fail "--drop-file without door.sys: status $rc"
[ "$(cat "$scratch/err")" = "kst3x: File not found: $scratch/door.sys" ] || fail "$(cat "$scratch/err")"
echo ok
