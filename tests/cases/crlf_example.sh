#!/usr/bin/env bash
# Runs one shipped example twice, as shipped and with every input (the
# answers, the exchange, options and soil files, the result files) given CRLF
# line ends as files from Windows have them: both programs must leave the same
# files, write the same standard output and standard error and end with the
# same status.
#
#   crlf_example.sh EXAMPLE_DIR GTMURVE PTMURVE WORK_DIR
set -euo pipefail
example="$1" gtmurve="$(realpath "$2")" ptmurve="$(realpath "$3")" work="$4"
name="$(basename "$example")"

rm -rf "$work"
for copy in lf crlf; do
  mkdir -p "$work/$copy"
  cp "$example"/* "$work/$copy"/
  rm -f "$work/$copy/README.md" "$work/$copy/make_example.py"
done
inputs=$(cd "$work/crlf" && ls)
for input in $inputs; do
  sed 's/$/\r/' "$work/crlf/$input" > "$work/crlf/$input.new"
  mv "$work/crlf/$input.new" "$work/crlf/$input"
done

for copy in lf crlf; do
  (
    cd "$work/$copy"
    for program in gtmurve ptmurve; do
      binary="$gtmurve"
      [ "$program" = ptmurve ] && binary="$ptmurve"
      status=0
      "$binary" < "$program.answers" > "$program.stdout" 2> "$program.stderr" || status=$?
      echo "$status" > "$program.status"
    done
  )
done

excluded=()
for input in $inputs; do
  excluded+=(-x "$input")
done
if ! diff -r "${excluded[@]}" "$work/lf" "$work/crlf"; then
  echo "example $name: CRLF inputs leave other files or messages than LF ones" >&2
  exit 1
fi
if [ "$(cat "$work/lf/gtmurve.status") $(cat "$work/lf/ptmurve.status")" != "0 0" ]; then
  echo "example $name: the shipped example does not end with status 0" >&2
  exit 1
fi
echo "example $name: the same files, messages and statuses with CRLF inputs"
rm -rf "$work"
