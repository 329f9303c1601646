#!/bin/sh
# Reading a full-capacity exchange file with gtmurve: throughput and peak
# resident memory against the bytes of the tables that the file fills.
# Usage: bench/exchange_read.sh [GTMURVE] [WORK_FOLDER]
# The exchange file (about 650 MB) is generated in WORK_FOLDER, not committed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
gtmurve=$(realpath "${1:-$here/../build/release/generator/gtmurve}")
work=${2:-/tmp/exchange_read_bench}
mkdir -p "$work/d"
cd "$work"
if [ ! -f exchange.txt ] || [ ! -f table_bytes ]; then
  python3 "$here/make_exchange.py" exchange.txt > table_bytes
fi
: > options.txt
bytes=$(stat -c %s exchange.txt)
tables=$(cat table_bytes)
# Warm the page cache so that the disk is not measured.
cat exchange.txt > /dev/null
for run in 1 2 3; do
  printf 'exchange.txt\ng\nd\noptions.txt\nnon\nsol\n' > dialogue.txt
  /usr/bin/time -f '%e %M' -o time.txt "$gtmurve" < dialogue.txt > stdout.txt 2> stderr.txt
  read -r seconds rss_kb < time.txt
  python3 - "$bytes" "$tables" "$seconds" "$rss_kb" <<'PY'
import sys
size, tables, seconds, rss_kb = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
rss = rss_kb * 1024
print("file %.1f MB, %.2f s, %.1f MB/s; peak RSS %.1f MB, tables %.1f MB, ratio %.3f"
      % (size / 1e6, seconds, size / 1e6 / seconds, rss / 1e6, tables / 1e6, rss / tables))
PY
done
