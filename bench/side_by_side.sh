#!/bin/sh
# Two builds side by side on the full-scale runs of full_scale.sh: for each
# program and thread count (1, then 2), PAIRS pairs of runs, one of each
# build, so that both see the same machine; the build before runs first in
# the odd pairs, the build after in the even ones (give an even PAIRS). The outputs of
# the run before are removed before each run, outside the timing (as
# full_scale.sh does), so that no run pays for deleting the last one's files.
# Each run is timed with /usr/bin/time; after the last pair the two builds'
# outputs, standard output and standard error are compared byte for byte.
#
# Printed per program and thread count: the medians of each build (wall,
# processor = user + system, peak resident), then the medians of the ratios
# after / before taken pair by pair, and what they mean as a speed-up.
# The exit status is 1 when a run failed or the outputs differ.
#
# With WARM_UP=1, each timed run comes right after an untimed run of the same
# build in the same folder. On a virtual machine whose host takes back the
# memory the guest frees, a run is charged for every page that its
# predecessor did not leave it: right after a run of the other build, whose
# tables are laid out otherwise (small pages against huge ones), that was up
# to 0.6 s of system time for ptmurve. With the warm-up every run follows one
# of its own, as when a user runs one build again and again.
#
# Usage: bench/side_by_side.sh BEFORE_BUILD AFTER_BUILD FULL_SCALE_FOLDER [PAIRS] [WORK_FOLDER]
# Each build folder holds generator/gtmurve and postproc/ptmurve;
# FULL_SCALE_FOLDER is the work folder of full_scale.sh, whose generator/ and
# postproc/ inputs are used as they are (run full_scale.sh once to make them).
set -eu
before=$(realpath "$1")
after=$(realpath "$2")
inputs=$(realpath "$3")
pairs=${4:-6}
work=${5:-/tmp/side_by_side}
mkdir -p "$work"
work=$(realpath "$work")
status=0

. "$(dirname "$0")/whole_runs.sh"

# RUN_FOLDER THREADS PROGRAM ANSWERS: one run under /usr/bin/time, its
# outputs of the run before removed first; its figures in ../time.txt.
run_once() {
  find "$1" -type f -delete
  if ! (cd "$1" && OMP_NUM_THREADS=$2 /usr/bin/time -f '%e %U %S %M' -o ../time.txt \
      "$3" < "$4" > stdout.txt 2> stderr.txt); then
    echo "$3 failed with OMP_NUM_THREADS=$2; see $1/stderr.txt" >&2
    exit 1
  fi
}

# RUN_FOLDER THREADS PROGRAM ANSWERS TIMES: one timed run (after the untimed
# one of WARM_UP=1); appends "wall processor peak-kB" to TIMES.
timed_run() {
  if [ "${WARM_UP:-0}" = 1 ]; then
    run_once "$1" "$2" "$3" "$4"
  fi
  run_once "$1" "$2" "$3" "$4"
  awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}' "$(dirname "$1")/time.txt" >> "$5"
}

# NAME PROGRAM_PATH ANSWERS INPUT_FOLDER [-d FOLDER] INPUT...
compare_builds() {
  name=$1
  program=$2
  answers=$3
  from=$4
  shift 4
  base=$work/$name
  mkdir -p "$base"
  make_run_folder "$base/before" "$from" "$@"
  make_run_folder "$base/after" "$from" "$@"
  for threads in 1 2; do
    : > "$base/before_$threads.txt"
    : > "$base/after_$threads.txt"
    pair=1
    while [ "$pair" -le "$pairs" ]; do
      # The build that runs first changes from pair to pair: on this kind of
      # machine the second run of two in a row can be several percent
      # faster, whichever build it is.
      if [ $((pair % 2)) -eq 1 ]; then
        timed_run "$base/before" "$threads" "$before/$program" "$answers" "$base/before_$threads.txt"
        timed_run "$base/after" "$threads" "$after/$program" "$answers" "$base/after_$threads.txt"
      else
        timed_run "$base/after" "$threads" "$after/$program" "$answers" "$base/after_$threads.txt"
        timed_run "$base/before" "$threads" "$before/$program" "$answers" "$base/before_$threads.txt"
      fi
      pair=$((pair + 1))
    done
    if ! diff -r "$base/before" "$base/after" > /dev/null; then
      echo "$name, $threads thread(s): THE OUTPUTS DIFFER (diff -r $base/before $base/after)"
      status=1
    fi
    b=$base/before_$threads.txt
    a=$base/after_$threads.txt
    wall_ratio=$(paste "$a" "$b" | awk '{print $1 / $4}' | median)
    processor_ratio=$(paste "$a" "$b" | awk '{print $2 / $5}' | median)
    printf '%s, %s thread(s), %s pairs: before wall %.2f s, processor %.2f s, peak %.1f MB; after wall %.2f s, processor %.2f s, peak %.1f MB\n' \
      "$name" "$threads" "$pairs" \
      "$(cut -d' ' -f1 "$b" | median)" "$(cut -d' ' -f2 "$b" | median)" \
      "$(cut -d' ' -f3 "$b" | median | awk '{print $1 / 1024}')" \
      "$(cut -d' ' -f1 "$a" | median)" "$(cut -d' ' -f2 "$a" | median)" \
      "$(cut -d' ' -f3 "$a" | median | awk '{print $1 / 1024}')"
    awk -v name="$name" -v threads="$threads" -v wall="$wall_ratio" -v processor="$processor_ratio" \
      'BEGIN {printf "%s, %s thread(s): ratio after / before (median of the pairs): wall %.3f (%.2f times faster), processor %.3f (%.2f times less)\n",
              name, threads, wall, 1 / wall, processor, 1 / processor}'
  done
}

cat "$inputs/generator/exchange.txt" > /dev/null
compare_builds gtmurve generator/gtmurve dialogue.txt "$inputs/generator" -d d \
  exchange.txt options.txt dialogue.txt
cat "$inputs"/postproc/bench.01.mvfd.* > /dev/null
compare_builds ptmurve postproc/ptmurve answers.txt "$inputs/postproc" \
  answers.txt bench.hovr bench.01.mvfd.d bench.01.mvfd.v bench.01.mvfd.a
exit "$status"
