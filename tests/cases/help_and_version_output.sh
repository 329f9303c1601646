#!/usr/bin/env bash
# --help and --version of both programs: into a file, the text and status 0,
# nothing on standard error; into a full device, status 1 and the failure on
# standard error with the system's reason, standard output named as the
# units name it.
#
#   help_and_version_output.sh GTMURVE PTMURVE WORK_DIR
set -uo pipefail
gtmurve="$1" ptmurve="$2" work="$3"

rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "$*" >&2
  failures=$((failures + 1))
}

for program in gtmurve ptmurve; do
  binary="$gtmurve"
  [ "$program" = ptmurve ] && binary="$ptmurve"
  for option in --help --version; do
    case_name="$program $option"
    status=0
    "$binary" "$option" > "$work/out" 2> "$work/err" < /dev/null || status=$?
    [ "$status" -eq 0 ] || fail "$case_name into a file: exit status $status, not 0"
    [ -s "$work/out" ] || fail "$case_name into a file: nothing written"
    [ -s "$work/err" ] && fail "$case_name into a file: wrote on standard error"
    status=0
    "$binary" "$option" > /dev/full 2> "$work/err" < /dev/null || status=$?
    [ "$status" -eq 1 ] || fail "$case_name into /dev/full: exit status $status, not 1"
    expected="$program: erreur d'ecriture
$program: standard output: plus de place sur le peripherique"
    [ "$(cat "$work/err")" = "$expected" ] ||
      fail "$case_name into /dev/full: standard error is '$(cat "$work/err")'"
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "--help and --version: status 0 into a file, 1 with the reason into a full device"
