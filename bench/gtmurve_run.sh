#!/bin/sh
# A whole gtmurve run on the full-capacity model: the exchange file of the
# reading benchmark with an element block of two groups, so that every data
# writer runs at full size (the mode-field file gets its dynamic block:
# about 15 million lines). Reports the bytes read and written, the wall and
# processor times, and the peak resident memory against the bytes of the
# tables that the file fills.
# Usage: bench/gtmurve_run.sh [GTMURVE] [WORK_FOLDER] [RUNS]
# The exchange file (about 630 MB) and the outputs (about 800 MB) stay in
# WORK_FOLDER, which is not part of the repository.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
gtmurve=$(realpath "${1:-$here/../build/release/generator/gtmurve}")
work=${2:-/tmp/gtmurve_run_bench}
runs=${3:-3}
mkdir -p "$work/d"
cd "$work"
if [ ! -f exchange.txt ] || [ ! -f table_bytes ]; then
  python3 "$here/make_exchange.py" --elements exchange.txt > table_bytes
fi
: > options.txt
bytes=$(stat -c %s exchange.txt)
tables=$(cat table_bytes)
# Warm the page cache so that the disk is not measured.
cat exchange.txt > /dev/null
run=1
while [ "$run" -le "$runs" ]; do
  rm -f d/* g.hovr g.freq
  printf 'exchange.txt\ng\nd\noptions.txt\nnon\nsol\n' > dialogue.txt
  /usr/bin/time -f '%e %U %S %M' -o time.txt "$gtmurve" < dialogue.txt > stdout.txt 2> stderr.txt
  read -r seconds user system rss_kb < time.txt
  written=$(cat d/* g.hovr g.freq | wc -c)
  chp=$(stat -c %s d/g.chp)
  python3 - "$bytes" "$written" "$chp" "$tables" "$seconds" "$user" "$system" "$rss_kb" <<'PY'
import sys
size, written, chp, tables = (int(v) for v in sys.argv[1:5])
seconds, user, system = (float(v) for v in sys.argv[5:8])
rss = int(sys.argv[8]) * 1024
cpu = user + system
print("read %.1f MB, written %.1f MB (.chp %.1f MB): wall %.2f s, processor %.2f s "
      "(%.1f MB/s in + out per processor second); peak RSS %.1f MB, tables %.1f MB, ratio %.3f"
      % (size / 1e6, written / 1e6, chp / 1e6, seconds, cpu, (size + written) / 1e6 / cpu,
         rss / 1e6, tables / 1e6, rss / tables))
PY
  run=$((run + 1))
done
