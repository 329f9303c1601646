#!/usr/bin/env bash
# Runs one whole-run case and compares everything it leaves, byte for byte:
#
#   run_case.sh CASE_DIR SOURCE_ROOT GTMURVE PTMURVE WORK_DIR
#   run_case.sh --record CASE_DIR SOURCE_ROOT GTMURVE PTMURVE WORK_DIR
#
# A case folder holds:
#   inputs_from        one line, a folder under SOURCE_ROOT whose files are
#                      copied in first (a shipped example)
#   input/             files and folders copied in next
#   PROGRAM.status     PROGRAM (gtmurve, then ptmurve) runs in the copy, and
#                      ends with this exit status
#   PROGRAM.answers    its standard input (else the inputs' PROGRAM.answers,
#                      else nothing)
#   PROGRAM.args       its arguments, one a line (none without the file)
#   PROGRAM.stdout     its standard output
#   PROGRAM.stderr     its standard error
#   expected/          every file the runs write or change, and nothing else
#
# With --record, the programs given (the build before a change) write the
# expected files, standard output, standard error and statuses of the case.
# Exit status 1 when anything differs.
set -uo pipefail
record=0
if [ "${1:-}" = --record ]; then
  record=1
  shift
fi
case_dir=$(realpath "$1") source_root=$(realpath "$2") work=$5
gtmurve=$(realpath "$3") ptmurve=$(realpath "$4")
name=$(basename "$case_dir")

rm -rf "$work"
mkdir -p "$work/run"
work=$(realpath "$work")
if [ -f "$case_dir/inputs_from" ]; then
  cp -R "$source_root/$(head -n 1 "$case_dir/inputs_from")/." "$work/run/"
fi
if [ -d "$case_dir/input" ]; then
  cp -R "$case_dir/input/." "$work/run/"
fi
cp -R "$work/run" "$work/before"

differ=0
differs() { # what
  echo "case $name: $1" >&2
  differ=1
}

# Compares a file the run left with the one the case expects.
compare() { # what expected actual
  if [ ! -f "$2" ]; then
    differs "$1 is not expected"
  elif [ ! -f "$3" ]; then
    differs "$1 is not written"
  elif ! cmp -s "$2" "$3"; then
    differs "$1 differs"
    diff -u "$2" "$3" | head -n 40 >&2
  fi
}

ran=0
for program in gtmurve ptmurve; do
  [ -f "$case_dir/$program.status" ] || continue
  ran=1
  binary=$gtmurve
  [ "$program" = ptmurve ] && binary=$ptmurve
  answers=/dev/null
  if [ -f "$case_dir/$program.answers" ]; then
    answers=$case_dir/$program.answers
  elif [ -f "$work/before/$program.answers" ]; then
    answers=$work/before/$program.answers
  fi
  arguments=()
  if [ -f "$case_dir/$program.args" ]; then
    mapfile -t arguments < "$case_dir/$program.args"
  fi
  status=0
  (cd "$work/run" && "$binary" "${arguments[@]}") < "$answers" \
    > "$work/$program.stdout" 2> "$work/$program.stderr" || status=$?
  echo "$status" > "$work/$program.status"
  for stream in stdout stderr status; do
    if [ "$record" = 1 ]; then
      cp "$work/$program.$stream" "$case_dir/$program.$stream"
    else
      compare "$program's $stream" "$case_dir/$program.$stream" "$work/$program.$stream"
    fi
  done
done
if [ "$ran" = 0 ]; then
  echo "case $name: no PROGRAM.status, nothing runs" >&2
  exit 1
fi

# Every file now in the folder that is new or changed is expected; every
# expected file is there; no input is gone.
cd "$work/run" || exit 1
written=$(find . -type f -printf '%P\n' | LC_ALL=C sort | while IFS= read -r file; do
  cmp -s "$file" "$work/before/$file" || printf '%s\n' "$file"
done)
if [ "$record" = 1 ]; then
  rm -rf "$case_dir/expected"
  if [ -n "$written" ]; then
    printf '%s\n' "$written" | while IFS= read -r file; do
      mkdir -p "$case_dir/expected/$(dirname "$file")"
      cp "$file" "$case_dir/expected/$file"
    done
  fi
  echo "case $name: recorded"
  exit 0
fi
expected=$( [ -d "$case_dir/expected" ] && cd "$case_dir/expected" && find . -type f -printf '%P\n' | LC_ALL=C sort)
while IFS= read -r file; do
  [ -n "$file" ] && compare "$file" "$case_dir/expected/$file" "$file"
done < <(LC_ALL=C sort -u <(printf '%s\n' "$written") <(printf '%s\n' "$expected"))
while IFS= read -r file; do
  [ -e "$file" ] || differs "$file, an input, is gone"
done < <(cd "$work/before" && find . -type f -printf '%P\n')

if [ "$differ" = 0 ]; then
  echo "case $name: the same files, standard output, standard error and status"
fi
exit "$differ"
