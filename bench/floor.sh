#!/bin/sh
# The whole runs of both programs against their floor (floor_bench): each
# program runs once to leave its outputs, floor_bench times reading its inputs,
# parsing their numbers, formatting the numbers of its outputs and writing
# them, with one thread and with two, then the program runs RUNS times with
# each thread count under /usr/bin/time, the outputs of the run before
# removed first. Printed: floor_bench's parts, then per
# program and thread count the median wall and processor (user + system)
# times, the floor's and their ratios.
#
# Usage: bench/floor.sh BUILD_DIR FULL_SCALE_FOLDER [WORK_FOLDER] [RUNS]
# BUILD_DIR holds generator/gtmurve, postproc/ptmurve and bench/floor_bench
# (the bench preset); FULL_SCALE_FOLDER the generator/ and postproc/ inputs of
# bench/full_scale.sh (only read).
set -eu
build=$(realpath "$1")
inputs=$(realpath "$2")
work=${3:-/tmp/floor_runs}
runs=${4:-3}
mkdir -p "$work"
work=$(realpath "$work")

. "$(dirname "$0")/whole_runs.sh"

# PROGRAM ANSWERS FOLDER INPUT...: the folder made with links to the inputs,
# one run to leave the outputs, the floor, then the timed runs.
measure() {
  program=$1
  answers=$2
  folder=$work/$3
  shift 3
  rm -rf "$folder"
  mkdir -p "$folder/d"
  for input in "$answers" "$@"; do
    ln -s "$input" "$folder/$(basename "$input")"
  done
  answers=$(basename "$answers")
  name=$(basename "$program")
  (cd "$folder" && OMP_NUM_THREADS=1 "$program" < "$answers" > stdout.txt 2> stderr.txt)
  outputs=$(cd "$folder" && find . -type f ! -name stdout.txt ! -name stderr.txt ! -name 'time*' |
    sort)
  (cd "$folder" && cat "$@" > /dev/null &&
    "$build/bench/floor_bench" --threads 1,2 --inputs "$@" --outputs $outputs) |
    tee "$folder/floor.txt"
  for threads in 1 2; do
    : > "$folder/times_$threads.txt"
  done
  run=1
  while [ "$run" -le "$runs" ]; do
    for threads in 1 2; do
      # The outputs of the run before go first, outside the timing, as in
      # full_scale.sh: replacing them would time the file system freeing
      # their blocks.
      (cd "$folder" && rm -f $outputs)
      (cd "$folder" && OMP_NUM_THREADS=$threads /usr/bin/time -f '%e %U %S' -o time.txt \
        "$program" < "$answers" > stdout.txt 2> stderr.txt)
      cat "$folder/time.txt" >> "$folder/times_$threads.txt"
    done
    run=$((run + 1))
  done
  for threads in 1 2; do
    wall=$(awk '{print $1}' "$folder/times_$threads.txt" | median)
    processor=$(awk '{print $2 + $3}' "$folder/times_$threads.txt" | median)
    floor_wall=$(awk -v threads="$threads" '$1 == "floor" && $2 == threads {print $5}' "$folder/floor.txt")
    floor_processor=$(awk -v threads="$threads" '$1 == "floor" && $2 == threads {print $8}' "$folder/floor.txt")
    awk -v name="$name" -v threads="$threads" -v wall="$wall" -v processor="$processor" \
      -v floor_wall="$floor_wall" -v floor_processor="$floor_processor" -v runs="$runs" \
      'BEGIN {printf "%s, %s thread%s: wall %.2f s, processor %.2f s (medians of %s); floor wall %.2f s, processor %.2f s; ratio to the floor: wall %.2f, processor %.2f\n",
              name, threads, threads == 1 ? "" : "s", wall, processor, runs, floor_wall,
              floor_processor, wall / floor_wall, processor / floor_processor}'
  done
}

measure "$build/generator/gtmurve" "$inputs/generator/dialogue.txt" generator \
  "$inputs/generator/exchange.txt" "$inputs/generator/options.txt"
measure "$build/postproc/ptmurve" "$inputs/postproc/answers.txt" postproc \
  "$inputs/postproc/bench.hovr" "$inputs/postproc/bench.01.mvfd.d" \
  "$inputs/postproc/bench.01.mvfd.v" "$inputs/postproc/bench.01.mvfd.a"
