#!/usr/bin/env bash
# Both programs run with 1, 2 and 4 threads on inputs large enough for their
# records to be shared between threads (files of 4 MB or more, blocks of
# 64 KB or more), and on the same inputs spoilt inside a shared block: every file, standard output, standard error and exit
# status must be the same whatever the number of threads. Every case runs
# again with its inputs and answers given CRLF line ends, as files from Windows
# have them, and must leave what the LF run left.
#
#   thread_counts.sh BENCH_DIR GTMURVE PTMURVE WORK_DIR
set -uo pipefail
bench="$1" gtmurve="$(realpath "$2")" ptmurve="$(realpath "$3")" work="$4"

failed=0
rm -rf "$work"
mkdir -p "$work/inputs"

# gtmurve: 2000 nodes, 4 static and 56 dynamic modes, an element block (5 MB).
python3 "$bench/make_exchange.py" --elements "$work/inputs/exchange.txt" 2000 4 56 > /dev/null
printf 'FREQ 0.5 25. 0.5\n' > "$work/inputs/options.txt"
# ptmurve: 100 frequencies, 250 modal unknowns (three files of 750 blocks,
# 4.7 MB each).
python3 "$bench/make_results.py" "$work/inputs/results" 100 250

# A copy of a file with one field of line N replaced, or cut before line N.
spoil() { # file line column text
  awk -v n="$2" -v c="$3" -v t="$4" \
    'NR == n { $0 = substr($0, 1, c - 1) t substr($0, c + length(t)) } { print }' "$1" > "$1.new" &&
    mv "$1.new" "$1"
}
cut_before() { # file line
  head -n "$(($2 - 1))" "$1" > "$1.new" && mv "$1.new" "$1"
}

# Runs one program in a fresh folder for each thread count and compares
# everything each run leaves with the one-thread run.
compare_runs() { # name ended-well? program answers setup...
  local name="$1" ended_well="$2" program="$3" answers="$4"
  shift 4
  for threads in 1 2 4; do
    local run="$work/$name/$threads"
    mkdir -p "$run"
    (cd "$run" && "$@")
    (cd "$run" && printf "$answers" | OMP_NUM_THREADS=$threads "$program" > stdout.txt 2> stderr.txt
     echo $? > status.txt)
    # The run-time diagnostic names the statement's place in the code,
    # which is the same for every thread count.
    if [ "$threads" != 1 ] && ! diff -r "$work/$name/1" "$run" > "$work/$name/diff-$threads.txt"; then
      echo "$name: $threads threads differ from one:" >&2
      head -20 "$work/$name/diff-$threads.txt" >&2
      failed=1
    fi
  done
  local status
  status=$(cat "$work/$name/1/status.txt")
  if { [ "$ended_well" = yes ] && [ "$status" != 0 ]; } ||
     { [ "$ended_well" = no ] && { [ "$status" = 0 ] || ! [ -s "$work/$name/1/stderr.txt" ]; }; }; then
    echo "$name: unexpected status $status" >&2
    cat "$work/$name/1/stderr.txt" >&2
    failed=1
  fi
  echo "$name: status $status, same with 1, 2 and 4 threads"
}

# Files given CRLF line ends.
to_crlf() { # file...
  local file
  for file in "$@"; do
    sed 's/$/\r/' "$file" > "$file.new" && mv "$file.new" "$file"
  done
}

# A case again with CRLF inputs and answers: every file but the inputs, and
# the messages and status, as the LF case's (run before) left them.
compare_crlf_runs() { # name ended-well? program answers inputs setup...
  local name="$1" ended_well="$2" program="$3" answers="$4" inputs="$5"
  shift 5
  crlf_inputs="$inputs"
  compare_runs "$name-crlf" "$ended_well" "$program" "${answers//\\n/\\r\\n}" "$@"
  crlf_inputs=
  local excluded=() input
  for input in $inputs; do
    excluded+=(-x "$input")
  done
  if ! diff -r "${excluded[@]}" "$work/$name/1" "$work/$name-crlf/1" \
       > "$work/$name-crlf.diff"; then
    echo "$name: CRLF inputs leave other files or messages than LF ones:" >&2
    head -20 "$work/$name-crlf.diff" >&2
    failed=1
  fi
}

generator_setup() { # spoil...
  mkdir -p d
  cp "$work/inputs/options.txt" .
  cp "$work/inputs/exchange.txt" .
  "$@"
}
postproc_setup() { # spoil...
  cp "$work/inputs/results"/* .
  "$@"
}
mode_line() { # the line of node N of the Mth MODE block
  grep -n '^MODE' exchange.txt | sed -n "${2}p" | cut -d: -f1 | { read -r at; echo $((at + $1)); }
}
result_line() { # line N of block B of a result file
  echo $(((${2} - 1) * 102 + ${1}))
}

dialogue='exchange.txt\ng\nd\noptions.txt\nnon\nsol\n'
compare_runs generator yes "$gtmurve" "$dialogue" generator_setup true
compare_runs generator-malformed-mode no "$gtmurve" "$dialogue" \
  generator_setup eval 'spoil exchange.txt "$(mode_line 1234 7)" 20 "1.2x"'
compare_runs generator-mode-cut-short no "$gtmurve" "$dialogue" \
  generator_setup eval 'cut_before exchange.txt "$(mode_line 1500 55)"'

postproc_answers='bench_out\nbench\n'
compare_runs postproc yes "$ptmurve" "$postproc_answers" postproc_setup true
compare_runs postproc-malformed-block no "$ptmurve" "$postproc_answers" \
  postproc_setup spoil bench.01.mvfd.v "$(result_line 50 97)" 20 "x"
compare_runs postproc-result-cut-short no "$ptmurve" "$postproc_answers" \
  postproc_setup cut_before bench.01.mvfd.a "$(result_line 70 740)"

generator_inputs='exchange.txt options.txt'
compare_crlf_runs generator yes "$gtmurve" "$dialogue" "$generator_inputs" generator_setup true
compare_crlf_runs generator-malformed-mode no "$gtmurve" "$dialogue" "$generator_inputs" \
  generator_setup eval 'spoil exchange.txt "$(mode_line 1234 7)" 20 "1.2x"'
compare_crlf_runs generator-mode-cut-short no "$gtmurve" "$dialogue" "$generator_inputs" \
  generator_setup eval 'cut_before exchange.txt "$(mode_line 1500 55)"'
postproc_inputs='bench.hovr bench.01.mvfd.d bench.01.mvfd.v bench.01.mvfd.a'
compare_crlf_runs postproc yes "$ptmurve" "$postproc_answers" "$postproc_inputs" postproc_setup true
compare_crlf_runs postproc-malformed-block no "$ptmurve" "$postproc_answers" "$postproc_inputs" \
  postproc_setup spoil bench.01.mvfd.v "$(result_line 50 97)" 20 "x"
compare_crlf_runs postproc-result-cut-short no "$ptmurve" "$postproc_answers" "$postproc_inputs" \
  postproc_setup cut_before bench.01.mvfd.a "$(result_line 70 740)"

# The inputs and runs take some hundreds of megabytes: kept only on failure.
if [ "$failed" = 0 ]; then
  rm -rf "$work"
fi
exit $failed
