#!/usr/bin/env bash
# A load given in time, run whole with one thread and with far more threads
# asked for than any machine has: the count is capped, so the run ends
# normally, and every file, standard output, standard error and exit status
# is the same as with one thread.
#
#   capped_thread_count.sh EXAMPLE_DIR GTMURVE PTMURVE WORK_DIR
set -uo pipefail
example="$1" gtmurve="$(realpath "$2")" ptmurve="$(realpath "$3")" work="$4"

rm -rf "$work"
failed=0
for threads in 1 100000; do
  run="$work/$threads"
  mkdir -p "$run"
  cp "$example"/* "$run"/
  rm -f "$run/README.md" "$run/make_example.py"
  for program in gtmurve ptmurve; do
    binary="$gtmurve"
    [ "$program" = ptmurve ] && binary="$ptmurve"
    (cd "$run" && OMP_NUM_THREADS=$threads "$binary" < "$program.answers" > "$program.out" \
       2> "$program.err"
     echo $? > "$program.status")
    status="$(cat "$run/$program.status")"
    if [ "$status" != 0 ]; then
      echo "$program with OMP_NUM_THREADS=$threads: exit status $status" >&2
      cat "$run/$program.err" >&2
      failed=1
    fi
  done
done
if ! diff -r "$work/1" "$work/100000" >&2; then
  echo "OMP_NUM_THREADS=100000 and 1 leave different files" >&2
  failed=1
fi
[ "$failed" = 0 ] && echo "OMP_NUM_THREADS=100000: status 0, the same files as with one thread"
exit $failed
