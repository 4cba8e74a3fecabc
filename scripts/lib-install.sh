# shellcheck shell=bash
# Sourced by the install scripts: InstallMissing installs, with apt-get on
# Debian, those of the packages named that are not installed yet, through sudo
# when not run as root; with all of them there it changes nothing. Flags for
# apt-get install go first, before a lone "--".
# Usage: InstallMissing [apt-get install flags...] -- package...
InstallMissing() {
  local flags=()
  while [ "$1" != "--" ]; do
    flags+=("$1")
    shift
  done
  shift
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ "${#missing[@]}" -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" = 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq "${flags[@]}" "${missing[@]}"
}
