#!/usr/bin/env bash
# Builds both programs and runs one shipped example end to end: gtmurve on the
# example's exchange, options and layered-soil files, then ptmurve on the
# result files that stand for VELK's run. The run happens in a copy of the
# example under build/example-run/, so the example folder stays clean.
#
#   examples/run-example.sh             # the seismic load given in time
#   examples/run-example.sh impedance   # any folder of examples/
#
# Exits with a non-zero status when the build or either program fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
name="${1:-seismic-time}"
example="$root/examples/$name"

if [ ! -f "$example/gtmurve.answers" ]; then
  echo "run-example.sh: no example '$name'. The examples are:" >&2
  for folder in "$root"/examples/*/; do
    if [ -f "$folder/gtmurve.answers" ]; then
      echo "  $(basename "$folder")" >&2
    fi
  done
  exit 2
fi

# The release preset's configuration, and of its build only the two programs:
# the test suites are not needed to run an example.
echo "== Building gtmurve and ptmurve (release preset, in build/release)"
log="$(mktemp)"
if ! (cd "$root" && cmake --preset release &&
      cmake --build --preset release --target gtmurve ptmurve) > "$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "run-example.sh: the build failed (full log: $log)" >&2
  exit 1
fi
rm -f "$log"
gtmurve="$root/build/release/generator/gtmurve"
ptmurve="$root/build/release/postproc/ptmurve"

run="$root/build/example-run/$name"
rm -rf "$run"
mkdir -p "$run"
# The data only: the README and the script that generated the files stay behind.
for file in "$example"/*; do
  case "$(basename "$file")" in
    README.md | make_example.py) ;;
    *) cp "$file" "$run"/ ;;
  esac
done
cd "$run"

lists="$(mktemp -d)"
trap 'rm -rf "$lists"' EXIT
files_now() { find . -maxdepth 1 -type f -printf '%f\n' | sort; }

# run_program NAME BINARY: NAME < NAME.answers, messages in NAME.log; keeps
# the list of the files it wrote.
run_program() {
  local program="$1" binary="$2" status=0
  files_now > "$lists/before"
  echo "== $program < $program.answers   (its messages: $program.log)"
  "$binary" < "$program.answers" > "$program.log" 2>&1 || status=$?
  files_now | comm -13 "$lists/before" - | grep -v -x "$program.log" > "$lists/$program" || true
  if [ "$status" -ne 0 ]; then
    tail -n 15 "$program.log" >&2
    echo "run-example.sh: $program failed with exit status $status (see $run/$program.log)" >&2
    exit 1
  fi
}

# One line per file: its name and what it is.
describe() {
  local file
  while read -r file; do
    case "$file" in
      *.in) what="VELK's command file" ;;
      *.mvol) what="interface mesh" ;;
      *.chp) what="mode fields on the interface" ;;
      *.ext) what="reduced model of the structure" ;;
      *.cext) what="generalised loads of one load" ;;
      *.sign) what="spectrum of one load item's signal" ;;
      *.freq) what="frequency range" ;;
      *.hovr) what="hand-over file for ptmurve" ;;
      *_inc) what="copy of the layered-soil file for inclined waves" ;;
      fort.7) what="factor report of the Fourier transform" ;;
      *.t) what="responses of one load given in time" ;;
      *.h) what="responses of one load given in frequency" ;;
      *.f) what="induced forces of one load" ;;
      *) what="" ;;
    esac
    printf '  %-22s %s\n' "$file" "$what"
  done
}

run_program gtmurve "$gtmurve"
run_program ptmurve "$ptmurve"

echo
echo "Example '$name' ran end to end. Outputs are in $run"
echo
echo "Written by gtmurve, for VELK (the command file and its data) and for ptmurve:"
describe < "$lists/gtmurve"
echo
if [ -s "$lists/ptmurve" ]; then
  echo "Written by ptmurve, for MURVE:"
  describe < "$lists/ptmurve"
else
  echo "Written by ptmurve: nothing; this run has no load to post-process (see"
  echo "examples/$name/README.md)."
fi
