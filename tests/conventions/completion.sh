#!/usr/bin/env bash
# The bash completion of both programs, called as bash calls it: the words
# of a command line, the index of the one being completed, and the replies.
#
#   completion.sh COMPLETION_FILE WORK_DIR
set -uo pipefail
completion="$1" work="$2"

rm -rf "$work"
mkdir -p "$work/calc folder" "$work/data"
touch "$work/calc.murve" "$work/calc.options" "$work/data/soil.solg5"
cd "$work" || exit 1
# shellcheck source=/dev/null
source "$completion"

failures=0
# Completes the words (the last one being completed, broken at '=' as bash
# breaks them) and compares the sorted replies with the expected ones.
check() { # EXPECTED WORD...
  local expected="$1"
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _murve_coupling
  local replies
  replies="$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|')"
  if [ "$replies" != "$expected" ]; then
    echo "FAIL: '${COMP_WORDS[*]}': '$replies', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

check "--dir" gtmurve --d
check "--exchange" gtmurve --e
check "--impedance" gtmurve --i
check "--options" gtmurve --o
check "--output" ptmurve --o
check "--dir|--exchange|--help|--impedance|--name|--options|--quiet|--report|--soil|--version" gtmurve ''
check "--help|--name|--output|--quiet|--report|--version" ptmurve ''
check "--help|--name|--output|--quiet|--report|--version" ptmurve -d ''
check "calc folder|calc.murve|calc.options" gtmurve --exchange calc
check "calc folder|calc.murve|calc.options" gtmurve -e calc
check "calc folder|calc.murve|calc.options" gtmurve --exchange = calc
check "calc folder|calc.murve|calc.options" gtmurve --exchange=calc
check "calc folder|calc.murve|calc.options|data" gtmurve --options ''
check "data/soil.solg5" gtmurve -s data/s
check "calc folder|data" gtmurve --dir ''
check "calc folder" gtmurve -d calc
check "calc folder" gtmurve --dir = calc
check "" gtmurve --name ''
check "" gtmurve -n calc
check "" ptmurve --name = c
check "calc folder|calc.murve|calc.options" gtmurve --impedance calc
check "calc folder|calc.murve|calc.options" gtmurve --impedance calc.imp calc
check "calc folder|calc.murve|calc.options" gtmurve --impedance = calc.imp calc
check "--dir" gtmurve --impedance a.imp a.frc --d
check "calc folder|calc.murve|calc.options" ptmurve --output calc
check "calc folder|calc.murve|calc.options|data" ptmurve -r ''
check "" someone --e

[ "$failures" -eq 0 ] || exit 1
echo "completion: options, files, folders and names as expected"
