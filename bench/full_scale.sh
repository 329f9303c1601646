#!/bin/sh
# Full-scale whole runs of both programs, with one thread and with two:
# - gtmurve on the full-capacity model: 5000 nodes, 3000 modes, an element
#   block, the reduced model, and 20 loads given in time (5000 steps) with 99
#   items in all, each with a 5000-sample signal;
# - ptmurve on the post-processing run of one seismic frequency load with
#   NF = 1000, NV = 2000 (about 18 million result lines, 1.1 GB).
# Inputs are generated in WORK_FOLDER (not part of the repository) and kept
# for the next run.
#
# Each program runs RUNS times with OMP_NUM_THREADS=1 and RUNS times with
# OMP_NUM_THREADS=2, the two alternating so that both see the same machine,
# each run under /usr/bin/time. The runs of a thread count take place in
# WORK_FOLDER/<program folder>/threads_<count>, where the inputs are symbolic
# links to those of the folder above and every regular file is an output of
# the last run. After each 2-thread run, its files, standard output and
# standard error are compared byte for byte with those of the 1-thread run
# just before it.
#
# Printed per program: one line per thread count (median wall time, median
# user and system times, largest peak resident size), then the speed-up
# (median 1-thread wall / median 2-thread wall), the ratio of the peak
# resident sizes (2 threads / 1 thread) and the outcome of the comparisons.
# The exit status is 1 when any output differed or any run failed.
# Usage: bench/full_scale.sh [BUILD_DIR] [WORK_FOLDER] [RUNS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build/release}")
work=${2:-/tmp/full_scale_bench}
runs=${3:-3}
mkdir -p "$work/generator" "$work/postproc"
work=$(realpath "$work")
outputs_differ=0

# Prepares BASE/threads_1 and BASE/threads_2: each input of BASE (the names
# after BASE) linked in, the other folders given by -d made empty.
make_run_folders() { # BASE [-d FOLDER] INPUT...
  base=$1
  shift
  folders=
  if [ "$1" = -d ]; then
    folders=$2
    shift 2
  fi
  for threads in 1 2; do
    run_folder=$base/threads_$threads
    mkdir -p "$run_folder"
    for input in "$@"; do
      ln -sfn "../$input" "$run_folder/$input"
    done
    for folder in $folders; do
      mkdir -p "$run_folder/$folder"
    done
  done
}

# One timed run in RUN_FOLDER: removes the outputs of the run before (every
# regular file; the inputs are links), runs PROGRAM with ANSWERS on standard
# input and appends "threads wall user system peak-kB" to TIMES.
timed_run() { # RUN_FOLDER THREADS PROGRAM ANSWERS TIMES
  find "$1" -type f -delete
  if ! (cd "$1" && OMP_NUM_THREADS=$2 /usr/bin/time -f '%e %U %S %M' -o ../time.txt \
      "$3" < "$4" > stdout.txt 2> stderr.txt); then
    echo "$(basename "$3") failed with OMP_NUM_THREADS=$2; see $1/stderr.txt" >&2
    exit 1
  fi
  printf '%s %s\n' "$2" "$(cat "$1/../time.txt")" >> "$5"
}

# True when the two run folders hold the same regular files (outputs,
# standard output and standard error) with the same bytes; says which differ.
same_outputs() { # ONE TWO
  files_one=$(cd "$1" && find . -type f | sort)
  files_two=$(cd "$2" && find . -type f | sort)
  if [ "$files_one" != "$files_two" ]; then
    echo "  $1 and $2 hold different files" >&2
    return 1
  fi
  for file in $files_one; do
    if ! cmp -s "$1/$file" "$2/$file"; then
      echo "  $2/${file#./} differs from $1/${file#./}" >&2
      return 1
    fi
  done
}

# Runs RUNS alternating pairs (1 thread, then 2) in BASE/threads_1 and
# BASE/threads_2, compares each pair's outputs and prints the summary.
compare_thread_counts() { # NAME PROGRAM BASE ANSWERS
  times=$3/times.txt
  : > "$times"
  differing_runs=0
  run=1
  while [ "$run" -le "$runs" ]; do
    timed_run "$3/threads_1" 1 "$2" "$4" "$times"
    timed_run "$3/threads_2" 2 "$2" "$4" "$times"
    if ! same_outputs "$3/threads_1" "$3/threads_2"; then
      differing_runs=$((differing_runs + 1))
    fi
    run=$((run + 1))
  done
  for threads in 1 2; do
    printf '%s, OMP_NUM_THREADS=%s: wall %.2f s (median of %s), user %.2f s, system %.2f s, peak resident %.1f MB\n' \
      "$1" "$threads" "$(median 2 "$threads")" "$runs" "$(median 3 "$threads")" \
      "$(median 4 "$threads")" "$(largest 5 "$threads" | awk '{print $1 / 1024}')"
  done
  awk -v name="$1" -v wall_one="$(median 2 1)" -v wall_two="$(median 2 2)" \
    -v peak_one="$(largest 5 1)" -v peak_two="$(largest 5 2)" \
    'BEGIN {printf "%s: speed-up %.2f (1-thread wall / 2-thread wall), peak resident 2 threads / 1 thread %.3f\n",
            name, wall_one / wall_two, peak_two / peak_one}'
  count=$(cd "$3/threads_1" && find . -type f | wc -l)
  if [ "$differing_runs" -eq 0 ]; then
    echo "$1: outputs identical: each 2-thread run wrote the same bytes as the 1-thread run before it ($count files, standard output and error included)"
  else
    echo "$1: OUTPUTS DIFFER in $differing_runs of $runs pairs of runs"
    outputs_differ=1
  fi
}

# The median of column COLUMN of the times file over the runs with THREADS.
median() { # COLUMN THREADS
  awk -v column="$1" -v threads="$2" '$1 == threads {print $column}' "$times" | sort -n |
    awk '{value[NR] = $1}
         END {print NR % 2 ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2}'
}

# The largest value of column COLUMN of the times file over the runs with THREADS.
largest() { # COLUMN THREADS
  awk -v column="$1" -v threads="$2" '$1 == threads {print $column}' "$times" | sort -n |
    tail -n 1
}

cd "$work/generator"
if [ ! -f exchange.txt ]; then
  python3 "$here/make_exchange.py" --elements --loads exchange.txt > table_bytes
fi
printf 'FREQ 0.5 25. 0.5\n' > options.txt
printf 'exchange.txt\ng\nd\noptions.txt\nnon\nsol\n' > dialogue.txt
make_run_folders "$work/generator" -d d exchange.txt options.txt dialogue.txt
cat exchange.txt > /dev/null
compare_thread_counts gtmurve "$build/generator/gtmurve" "$work/generator" dialogue.txt
written=$(cd threads_1 && cat d/* g.hovr g.freq | wc -c)
echo "gtmurve read $(($(stat -c %s exchange.txt) / 1000000)) MB, wrote $((written / 1000000)) MB in $(ls threads_1/d | wc -l) files; tables $(($(cat table_bytes) / 1000000)) MB"

cd "$work/postproc"
if [ ! -f bench.01.mvfd.a ]; then
  python3 "$here/make_results.py" . 1000 2000
fi
make_run_folders "$work/postproc" answers.txt bench.hovr bench.01.mvfd.d bench.01.mvfd.v \
  bench.01.mvfd.a
cat bench.01.mvfd.d bench.01.mvfd.v bench.01.mvfd.a > /dev/null
compare_thread_counts ptmurve "$build/postproc/ptmurve" "$work/postproc" answers.txt
read_bytes=$(stat -c %s bench.01.mvfd.d bench.01.mvfd.v bench.01.mvfd.a | awk '{sum += $1} END {print sum}')
echo "ptmurve read $((read_bytes / 1000000)) MB of result files; tables 192 MB"
exit "$outputs_differ"
