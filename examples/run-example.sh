#!/usr/bin/env bash
# Builds both programs and runs the shipped example end to end: gtmurve on the
# example's exchange, options and layered-soil files, then ptmurve on the
# solver result files that stand for the solver's run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake --workflow --preset release > /dev/null
example="$root/examples/seismic-time"
run="$root/build/example-run"
rm -rf "$run"
mkdir -p "$run"
cp -r "$example"/. "$run"/
cd "$run"
echo "== gtmurve"
"$root/build/release/generator/gtmurve" < gtmurve.answers
echo "== ptmurve"
"$root/build/release/postproc/ptmurve" < ptmurve.answers
echo
echo "Outputs are in $run"
