#!/bin/sh
# The record formatter and reader against a hand-written to_chars/from_chars
# loop making the same bytes (record_io_bench) and against gfortran's own
# formatted I/O on the same lines (record_io_gfortran.f90, when gfortran is
# installed). The same lines also go through the paths shared between threads
# (write_in_parallel, read_in_parallel), reported as threads:1 and threads:2
# side by side; both shared writes must give the bytes of the plain write.
# Usage: bench/record_io.sh [BUILD_DIR] [LINES] [WORK_FOLDER]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/bench}
lines=${2:-15000000}
work=${3:-/tmp/record_io_bench}
mkdir -p "$work"
SSI_BENCH_LINES=$lines SSI_BENCH_DIR=$work "$build/bench/record_io_bench" \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
for threads in 1 2; do
  cmp "$work/bench_shared_write_$threads.txt" "$work/bench_layout_write.txt"
done
echo "same bytes written with 1 and 2 threads as by the plain write"
if command -v gfortran > /dev/null 2>&1; then
  gfortran -O2 -o "$work/record_io_gfortran" "$here/record_io_gfortran.f90"
  "$work/record_io_gfortran" "$lines" "$work/gfortran_write.txt" "$work/bench_read.txt"
  cmp "$work/gfortran_write.txt" "$work/bench_layout_write.txt" && echo "same bytes written"
fi
