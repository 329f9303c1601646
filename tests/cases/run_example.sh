#!/usr/bin/env bash
# Runs one shipped example end to end in a fresh copy and checks it:
#
#   run_example.sh EXAMPLE_DIR GTMURVE PTMURVE WORK_DIR
#
# Both programs must end with exit status 0, each must write exactly the files
# listed in expected/<example>/files.txt, ptmurve (whose normal end is no stop)
# must write nothing on standard error, and MURVE's result files must begin
# with the lines kept in expected/<example>/*.head and hold non-zero values
# after their axis.
set -euo pipefail
example="$1" gtmurve="$2" ptmurve="$3" work="$4"
name="$(basename "$example")"
expected="$(cd "$(dirname "$0")" && pwd)/expected/$name"

rm -rf "$work"
mkdir -p "$work"
cp "$example"/* "$work"/
rm -f "$work/README.md" "$work/make_example.py"
cd "$work"

fail() {
  echo "example $name: $*" >&2
  exit 1
}

files_now() { find . -maxdepth 1 -type f -printf '%f\n' | sort; }

: > written.txt
for program in gtmurve ptmurve; do
  binary="$gtmurve"
  [ "$program" = ptmurve ] && binary="$ptmurve"
  files_now > before.txt
  status=0
  "$binary" < "$program.answers" > "$program.log" 2> "$program.err" || status=$?
  [ "$status" -eq 0 ] || { cat "$program.log" "$program.err" >&2; fail "$program ended with exit status $status"; }
  files_now | comm -13 before.txt - | grep -v -x -e "$program.log" -e "$program.err" -e before.txt \
    | sed "s/^/$program /" >> written.txt || true
done

if [ -s ptmurve.err ]; then
  cat ptmurve.err >&2
  fail "ptmurve wrote on standard error at its normal end"
fi

if ! diff -u "$expected/files.txt" written.txt; then
  fail "the files written differ from $expected/files.txt"
fi

for head in "$expected"/*.head; do
  [ -e "$head" ] || continue
  output="$(basename "$head" .head)"
  lines="$(wc -l < "$head")"
  if ! head -n "$lines" "$output" | diff -u "$head" -; then
    fail "$output does not begin as $head"
  fi
  # Response files: the axis length, the axis six a line, then the responses.
  case "$output" in
    *.t | *.h)
      count="$(head -n 1 "$output")"
      skip=$(( 2 + (count + 5) / 6 ))
      awk -v skip="$skip" 'NR >= skip && /[1-9]\.[0-9][0-9][0-9][0-9][0-9]E/ { found = 1 }
                           END { exit !found }' "$output" || fail "$output holds no non-zero response"
      ;;
  esac
done
echo "example $name: both programs ran; files and first lines as expected"
