#!/bin/sh
# Full-scale whole runs of both programs, each timed with /usr/bin/time -v:
# - gtmurve on the full-capacity model: 5000 nodes, 3000 modes, an element
#   block, the reduced model, and 20 loads given in time (5000 steps) with 99
#   items in all, each with a 5000-sample signal;
# - ptmurve on the post-processing run of one seismic frequency load with
#   NF = 1000, NV = 2000 (about 18 million result lines, 1.1 GB).
# Inputs are generated in WORK_FOLDER (not part of the repository) and kept
# for the next run.
# Usage: bench/full_scale.sh [BUILD_DIR] [WORK_FOLDER]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build/release}")
work=${2:-/tmp/full_scale_bench}
mkdir -p "$work/generator/d" "$work/postproc"

report() { # name, file written by time -v
  printf '%s: ' "$1"
  awk -F': ' '/Elapsed \(wall clock\)/ {wall = $2}
              /User time/ {user = $2}
              /System time/ {sys = $2}
              /Maximum resident set size/ {rss = $2}
              /Exit status/ {status = $2}
              END {printf "wall %s, user %s s, system %s s, peak resident %.1f MB, exit %s\n",
                   wall, user, sys, rss / 1024, status}' "$2"
}

cd "$work/generator"
if [ ! -f exchange.txt ]; then
  python3 "$here/make_exchange.py" --elements --loads exchange.txt > table_bytes
fi
: > options.txt
printf 'FREQ 0.5 25. 0.5\n' > options.txt
printf 'exchange.txt\ng\nd\noptions.txt\nnon\nsol\n' > dialogue.txt
cat exchange.txt > /dev/null
rm -f d/* g.hovr g.freq fort.7
/usr/bin/time -v -o time.txt "$build/generator/gtmurve" < dialogue.txt > stdout.txt 2> stderr.txt
echo "gtmurve read $(($(stat -c %s exchange.txt) / 1000000)) MB, wrote $(($(cat d/* g.hovr g.freq | wc -c) / 1000000)) MB in $(ls d | wc -l) files; tables $(($(cat table_bytes) / 1000000)) MB"
report gtmurve time.txt

cd "$work/postproc"
if [ ! -f bench.01.mvfd.a ]; then
  python3 "$here/make_results.py" . 1000 2000
fi
cat bench.01.mvfd.d bench.01.mvfd.v bench.01.mvfd.a > /dev/null
/usr/bin/time -v -o time.txt "$build/postproc/ptmurve" < answers.txt > stdout.txt 2> stderr.txt
echo "ptmurve read $(($(cat bench.01.mvfd.d bench.01.mvfd.v bench.01.mvfd.a | wc -c) / 1000000)) MB of result files; tables 192 MB"
report ptmurve time.txt
