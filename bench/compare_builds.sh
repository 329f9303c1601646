#!/usr/bin/env bash
# Runs two builds of both programs side by side on every shipped example and,
# when a folder of full-scale inputs is given, on those, and compares every
# file, standard output, standard error, the two as one stream, and the exit
# status, byte for byte. For a change that must keep every output as it was
# (a reshaping, a speed-up): build the commit before it and the new one, then
#
#   bench/compare_builds.sh OLD_BUILD NEW_BUILD [FULL_SCALE_FOLDER] [WORK_FOLDER]
#
# where each build folder holds generator/gtmurve and postproc/ptmurve, and
# FULL_SCALE_FOLDER holds the generator/ and postproc/ inputs that
# bench/full_scale.sh generates. The full-scale runs take place with one thread
# and with two, or with the counts listed in COMPARE_THREADS ("1 2 4"; "default"
# leaves OMP_NUM_THREADS unset).
# Exit status 1 when anything differs.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
full_scale=${3:+$(realpath "$3")}
work=${4:-/tmp/compare_builds}
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
differ=0

# Runs PROGRAM of BUILD in FOLDER with ANSWERS on standard input, twice: once
# with standard output and standard error apart, once as one stream.
run() { # build program folder answers threads
  local build=$1 program=$2 folder=$3 answers=$4 threads=$5
  local binary="$build/generator/gtmurve"
  [ "$program" = ptmurve ] && binary="$build/postproc/ptmurve"
  (
    cd "$folder" || exit 1
    # "default": OMP_NUM_THREADS unset, the programs' own default count.
    local count=(env OMP_NUM_THREADS="$threads")
    [ "$threads" = default ] && count=(env -u OMP_NUM_THREADS)
    "${count[@]}" "$binary" < "$answers" > "$program.stdout" 2> "$program.stderr"
    echo $? > "$program.status"
    "${count[@]}" "$binary" < "$answers" > "$program.both" 2>&1
    echo $? >> "$program.status"
  )
}

compare() { # what
  if ! diff -r "$work/old" "$work/new" > "$work/$1.diff"; then
    echo "$1: the builds differ" >&2
    head -n 20 "$work/$1.diff" >&2
    differ=1
    return
  fi
  echo "$1: the same files, messages and statuses"
}

for example in "$here"/../examples/*/; do
  name=$(basename "$example")
  rm -rf "$work/old" "$work/new"
  for side in old new; do
    mkdir -p "$work/$side"
    cp "$example"/* "$work/$side"/
    build=$old
    [ "$side" = new ] && build=$new
    run "$build" gtmurve "$work/$side" gtmurve.answers 2
    run "$build" ptmurve "$work/$side" ptmurve.answers 2
  done
  compare "example $name"
done

if [ -n "$full_scale" ]; then
  for threads in ${COMPARE_THREADS:-1 2}; do
    rm -rf "$work/old" "$work/new"
    for side in old new; do
      build=$old
      [ "$side" = new ] && build=$new
      mkdir -p "$work/$side/generator/d" "$work/$side/postproc"
      for input in exchange.txt options.txt dialogue.txt; do
        ln -s "$full_scale/generator/$input" "$work/$side/generator/$input"
      done
      for input in "$full_scale"/postproc/*; do
        ln -s "$input" "$work/$side/postproc/$(basename "$input")"
      done
      run "$build" gtmurve "$work/$side/generator" dialogue.txt "$threads"
      run "$build" ptmurve "$work/$side/postproc" answers.txt "$threads"
    done
    compare "full scale, $threads threads"
  done
fi

[ "$differ" = 0 ] && rm -rf "$work"
exit $differ
