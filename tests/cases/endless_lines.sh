#!/usr/bin/env bash
# Inputs with no line end, endless (/dev/zero) or longer than the longest
# line a file may hold (16 MiB), as each kind of input of both programs: the
# run must end within seconds with the refusal of the line on standard error,
# status 2, in well under 100 MB.
#
#   endless_lines.sh EXAMPLES_DIR GTMURVE PTMURVE WORK_DIR [PEAK_KB]
set -uo pipefail
examples="$1" gtmurve="$(realpath "$2")" ptmurve="$(realpath "$3")" work="$4"
peak_limit="${5:-100000}" # kilobytes

failed=0
rm -rf "$work"
mkdir -p "$work"
# 20 MB without a line feed, large enough to be read in slices by the threads.
head -c 20000000 /dev/zero | tr '\0' '7' > "$work/long.txt"
# One character more than the longest line, with its line feed.
{ head -c 16777217 /dev/zero | tr '\0' '7'; echo; } > "$work/longest-and-one.txt"

# Runs a program in a fresh copy of an example with one input replaced.
check() { # example program input replacement threads
  local example="$1" program="$2" input="$3" replacement="$4" threads="$5"
  local run="$work/$example-$program-$input-$(basename "$replacement")-$threads"
  mkdir -p "$run"
  cp "$examples/$example"/* "$run"/
  (
    cd "$run" || exit 1
    if [ "$program" = ptmurve ]; then
      "$gtmurve" < gtmurve.answers > /dev/null 2>&1 || exit 1
    fi
    local answers="$program.answers"
    if [ "$input" = answers ]; then
      answers="$replacement"
    else
      ln -sf "$replacement" "$input"
    fi
    local binary="$gtmurve"
    [ "$program" = ptmurve ] && binary="$ptmurve"
    OMP_NUM_THREADS=$threads timeout 60 /usr/bin/time -f '%M' -o peak.txt \
      "$binary" < "$answers" > stdout.txt 2> stderr.txt
    echo $? > status.txt
  )
  local status peak
  status=$(cat "$run/status.txt" 2> /dev/null)
  peak=$(cat "$run/peak.txt" 2> /dev/null | tail -n 1)
  if [ "$status" != 2 ] || ! grep -q ": ligne de plus de 16777216 caracteres, sans fin de ligne$" "$run/stderr.txt"; then
    echo "$program, $input as $replacement, $threads threads: status $status" >&2
    tail -n 3 "$run/stderr.txt" >&2
    failed=1
    return
  fi
  if [ -z "$peak" ] || [ "$peak" -gt "$peak_limit" ]; then
    echo "$program, $input as $replacement, $threads threads: peak memory ${peak:-?} KB" >&2
    failed=1
    return
  fi
  echo "$program, $input as $replacement, $threads threads: refused, peak ${peak} KB"
}

for threads in 1 2; do
  for replacement in /dev/zero "$work/long.txt" "$work/longest-and-one.txt"; do
    check seismic-time gtmurve answers "$replacement" "$threads"
    check seismic-time gtmurve exchange.murve "$replacement" "$threads"
    check seismic-time gtmurve options.velk "$replacement" "$threads"
    check inclined-waves gtmurve soil.solg5 "$replacement" "$threads"
    check seismic-time ptmurve answers "$replacement" "$threads"
    check seismic-time ptmurve seisme.hovr "$replacement" "$threads"
    check seismic-time ptmurve seisme.01.mvfd.v "$replacement" "$threads"
  done
done

if [ "$failed" = 0 ]; then
  rm -rf "$work"
fi
exit $failed
