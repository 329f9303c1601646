#!/bin/sh
# Times one whole ptmurve run over generated solver results: one seismic
# frequency load, NF = 1000, NV = 2000, one soil point (three files of three
# component groups, about 18 million result lines, 1.1 GB).
#
#   bench/postproc_run.sh PTMURVE [FOLDER]
#
# FOLDER (default: a new temporary folder, removed afterwards) receives the
# generated input; it is reused when it already holds it.
set -eu
ptmurve=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
folder=${2:-}
remove=no
if [ -z "$folder" ]; then
  folder=$(mktemp -d)
  remove=yes
fi
if [ ! -f "$folder/bench.01.mvfd.a" ]; then
  python3 "$here/make_results.py" "$folder" 1000 2000
fi
cd "$folder"
bytes=$(cat bench.01.mvfd.d bench.01.mvfd.v bench.01.mvfd.a | wc -c)
# Tables the load needs: three response tables and three work blocks of
# NF x NV complex values (16 bytes each).
table_bytes=$((6 * 1000 * 2000 * 16))
/usr/bin/time -f "%e %U %S %M" -o time.txt "$ptmurve" < answers.txt > /dev/null 2> stderr.txt
read -r seconds user system peak_kb < time.txt
awk -v b="$bytes" -v s="$seconds" -v u="$user" -v y="$system" -v kb="$peak_kb" -v t="$table_bytes" 'BEGIN {
  printf "result files: %.0f MB in %.2f s wall: %.0f MB/s\n", b / 1e6, s, b / 1e6 / s
  printf "processor time %.2f s (user %.2f, system %.2f): %.0f MB/s\n", u + y, u, y, b / 1e6 / (u + y)
  printf "peak resident: %.1f MB, tables %.1f MB, ratio %.3f\n", kb * 1024 / 1e6, t / 1e6, kb * 1024 / t
}'
cd /
if [ "$remove" = yes ]; then
  rm -rf "$folder"
fi
