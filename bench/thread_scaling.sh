#!/bin/sh
# How both programs scale with the number of threads, on the full-scale runs
# of full_scale.sh: for each program, ROUNDS rounds (default 5) of one run at
# each count of 1, 2, 4, 8, the processors this process may run on, and the
# default (OMP_NUM_THREADS unset), the order of the counts turning by one
# from round to round so that no count always runs first or last. Each timed
# run follows a read of its inputs (the page cache warm) and the removal of
# the last run's outputs, both outside the timing; /usr/bin/time measures it.
#
# The whole series runs twice: on the machine as it is, then beside a load
# of busy loops on half the processors, which the script starts before and
# ends after (and on an interruption).
#
# Printed per program, condition and count: the medians of wall, user and
# system time and of the peak resident memory, then each count's wall and
# processor time (user + system) against the first count's (one thread).
#
# Usage: bench/thread_scaling.sh BUILD FULL_SCALE_FOLDER [WORK_FOLDER]
# BUILD holds generator/gtmurve and postproc/ptmurve; FULL_SCALE_FOLDER is the
# work folder of full_scale.sh (its generator/ and postproc/ inputs).
# ROUNDS=N sets the rounds; CONDITIONS="quiet" or "loaded" runs one of the two;
# COUNTS="1 6 8 12" runs other counts (the ratios are to the first count).
set -eu
build=$(realpath "$1")
inputs=$(realpath "$2")
work=${3:-/tmp/thread_scaling}
rounds=${ROUNDS:-5}
conditions=${CONDITIONS:-quiet loaded}
mkdir -p "$work"
work=$(realpath "$work")
processors=$(nproc)

. "$(dirname "$0")/whole_runs.sh"

loops=""
end_load() {
  for pid in $loops; do
    kill "$pid" 2> /dev/null || true
  done
  for pid in $loops; do
    wait "$pid" 2> /dev/null || true
  done
  loops=""
}
trap 'end_load' EXIT
trap 'end_load; exit 130' INT TERM

start_load() {
  k=0
  while [ "$k" -lt $((processors / 2)) ]; do
    sh -c 'while :; do :; done' &
    loops="$loops $!"
    k=$((k + 1))
  done
}

# RUN_FOLDER COUNT PROGRAM ANSWERS TIMES: one timed run with COUNT threads
# ("default": OMP_NUM_THREADS unset); appends "wall user system peak-kB".
timed_run() {
  find "$1" -type f -delete
  find "$1" -maxdepth 1 -type l -exec cat {} + > /dev/null
  if [ "$2" = default ]; then
    set -- "$1" "$2" "$3" "$4" "$5" env -u OMP_NUM_THREADS
  else
    set -- "$1" "$2" "$3" "$4" "$5" env OMP_NUM_THREADS="$2"
  fi
  folder=$1 program=$3 answers=$4 times=$5
  shift 5
  if ! (cd "$folder" && /usr/bin/time -f '%e %U %S %M' -o ../time.txt \
      "$@" "$program" < "$answers" > ../stdout.txt 2> ../stderr.txt); then
    echo "$program failed; see $(dirname "$folder")/stderr.txt" >&2
    exit 1
  fi
  tail -n 1 "$(dirname "$folder")/time.txt" >> "$times"
}

# NAME CONDITION PROGRAM_PATH ANSWERS INPUT_FOLDER [-d FOLDER] INPUT...
series() {
  name=$1 condition=$2 program=$build/$3 answers=$4 from=$5
  shift 5
  base=$work/$name-$condition
  mkdir -p "$base"
  make_run_folder "$base/run" "$from" "$@"
  counts=${COUNTS:-1 2 4 8 $processors default}
  for count in $counts; do
    : > "$base/times_$count.txt"
  done
  round=0
  while [ "$round" -lt "$rounds" ]; do
    # The counts in turn, starting one further each round.
    order=$(echo "$counts" | tr ' ' '\n' | awk -v r="$round" '{c[NR - 1] = $0}
      END {for (k = 0; k < NR; ++k) print c[(k + r) % NR]}')
    for count in $order; do
      timed_run "$base/run" "$count" "$program" "$answers" "$base/times_$count.txt"
    done
    round=$((round + 1))
  done
  first=${counts%% *}
  one_wall=$(cut -d' ' -f1 "$base/times_$first.txt" | median)
  one_processor=$(awk '{print $2 + $3}' "$base/times_$first.txt" | median)
  printf '\n%s, %s, %s rounds (medians)\n' "$name" "$condition" "$rounds"
  printf '| threads | wall s | user s | system s | peak MB | wall / first | processor / first |\n'
  printf '|---|---|---|---|---|---|---|\n'
  for count in $counts; do
    t=$base/times_$count.txt
    label=$count
    wall=$(cut -d' ' -f1 "$t" | median)
    processor=$(awk '{print $2 + $3}' "$t" | median)
    printf '| %s | %.2f | %.2f | %.2f | %.0f | %.2f | %.2f |\n' "$label" "$wall" \
      "$(cut -d' ' -f2 "$t" | median)" "$(cut -d' ' -f3 "$t" | median)" \
      "$(cut -d' ' -f4 "$t" | median | awk '{print $1 / 1024}')" \
      "$(echo "$wall $one_wall" | awk '{print $1 / $2}')" \
      "$(echo "$processor $one_processor" | awk '{print $1 / $2}')"
  done
}

echo "$processors processors; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for condition in $conditions; do
  if [ "$condition" = loaded ]; then
    start_load
  fi
  series gtmurve "$condition" generator/gtmurve dialogue.txt "$inputs/generator" -d d \
    exchange.txt options.txt dialogue.txt
  series ptmurve "$condition" postproc/ptmurve answers.txt "$inputs/postproc" \
    answers.txt bench.hovr bench.01.mvfd.d bench.01.mvfd.v bench.01.mvfd.a
  end_load
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
