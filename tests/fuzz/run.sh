#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build for SECONDS each, one after the
# other, on a copy of its seed corpus, in a fresh temporary folder (the
# programs write files such as fort.N in the working directory). Builds
# nothing. Exits non-zero when a target finds a crash, a leak, a timeout or
# an allocation beyond the limit; the reproducer is kept and its path shown.
#
#   tests/fuzz/run.sh SECONDS [BUILD_DIR]    (default build/fuzz/tests/fuzz)
set -uo pipefail

if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [BUILD_DIR]" >&2
  exit 2
fi
seconds=$1
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${2:-$root/build/fuzz/tests/fuzz}" 2>/dev/null && pwd)" || {
  echo "no fuzzing build at ${2:-$root/build/fuzz/tests/fuzz}: run cmake --workflow --preset fuzz" >&2
  exit 2
}
corpora="$root/tests/fuzz/corpus"

shopt -s nullglob
targets=("$build"/*_fuzz)
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "no fuzz targets in $build" >&2
  exit 2
fi

# Undefined behaviour is a finding too, not a message to go past.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

work="$(mktemp -d "${TMPDIR:-/tmp}/ssi-fuzz-run.XXXXXX")"
failed=()
for target in "${targets[@]}"; do
  [[ -x "$target" ]] || continue
  name="$(basename "$target")"
  folder="$work/$name"
  mkdir -p "$folder/corpus" "$folder/run" "$folder/findings"
  seeds="$corpora/${name%_fuzz}"
  if [[ -d "$seeds" ]]; then
    cp "$seeds"/* "$folder/corpus/" 2>/dev/null
  fi
  echo "== $name: ${seconds}s"
  (
    cd "$folder/run" &&
      "$target" "$folder/corpus" \
        -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 \
        -max_len=8192 -print_final_stats=1 -artifact_prefix="$folder/findings/" \
        > "$folder/log.txt" 2>&1
  )
  status=$?
  grep -E 'cov:' "$folder/log.txt" | tail -1 | sed 's/^/   /'
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' \
    "$folder/log.txt" | awk '!seen[$0]++' | sed 's/^/   /'
  if [[ $status -ne 0 ]]; then
    failed+=("$name")
    echo "   FAILED (status $status); log: $folder/log.txt" >&2
    grep -E -A12 '^==[0-9]+==ERROR|runtime error|internal error|ALARM|out-of-memory|malloc\(' \
      "$folder/log.txt" | head -40 >&2
    for finding in "$folder"/findings/*; do
      echo "   reproducer: $finding" >&2
    done
  fi
done

if [[ ${#failed[@]} -ne 0 ]]; then
  echo "fuzz targets with findings: ${failed[*]} (everything kept in $work)" >&2
  exit 1
fi
rm -rf "$work"
echo "no findings"
