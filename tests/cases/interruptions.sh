#!/usr/bin/env bash
# Runs interrupted at a sweep of moments: SIGINT, SIGTERM and SIGHUP while
# reading, while writing and while held on a pipe at the last output name;
# SIGKILL; then two runs at once on one dataset, many times over. After each
# interrupted run no hidden file is left, the earlier files are as they were
# and the status is the signal's; after a kill, the next run cleans up; two
# runs at once both end well and leave the whole set of one of them.
#
#   interruptions.sh BENCH_DIR GTMURVE PTMURVE WORK_DIR
set -uo pipefail
bench="$(realpath "$1")" gtmurve="$(realpath "$2")" ptmurve="$(realpath "$3")" work="$4"
# Job control: a background job then keeps SIGINT, as an interactive shell's would.
set -m

failed=0
fail() {
  echo "$*" >&2
  failed=1
}

rm -rf "$work"
mkdir -p "$work/inputs"
inputs="$work/inputs"
# A run of about half a second writing 30 MB, and a small one whose files
# all differ from it.
python3 "$bench/make_exchange.py" --elements "$inputs/large.txt" 4000 4 80 > /dev/null
python3 "$bench/make_exchange.py" --elements "$inputs/small.txt" 300 4 8 > /dev/null
printf 'FREQ 0.5 25. 0.5\n' > "$inputs/options.txt"
printf 'FREQ 0.5 20. 0.25\n' > "$inputs/options-small.txt"
python3 "$bench/make_results.py" "$inputs/results" 200 250 > /dev/null

# The inputs by short names in the working folder (names are limited to 70
# characters), as links that the checks do not count.
generator_answers() { # exchange options
  ln -sf "$inputs/$1" "$1" && ln -sf "$inputs/$2" "$2"
  printf '%s\ng\nd\n%s\nnon\nsol\n' "$1" "$2"
}
# Every file of the folder and of d, hidden ones included, with its checksum.
snapshot() {
  find . -path ./logs -prune -o -type f -exec cksum {} + -o -type p -printf 'pipe pipe %p\n' |
    LC_ALL=C sort -k 3
}

# The reference outputs of the large run, and a dataset holding the small
# run's files, to be kept as they are by every interrupted run.
mkdir -p "$work/reference/d" "$work/gen/d" "$work/gen/logs"
(cd "$work/reference" && generator_answers large.txt options.txt |
  "$gtmurve" > /dev/null 2>&1 && rm -f fort.7 && snapshot > ../reference.txt)
cd "$work/gen"
generator_answers small.txt options-small.txt | "$gtmurve" > /dev/null 2>&1
rm -f fort.7

status_of() { # signal
  case "$1" in INT) echo 130 ;; TERM) echo 143 ;; HUP) echo 129 ;; KILL) echo 137 ;; esac
}

# Starts the large run, sends the signal when `wait_for` returns, and checks
# what it leaves.
interrupt() { # signal label wait_for...
  local signal="$1" label="$2"
  shift 2
  snapshot > logs/before.txt
  generator_answers large.txt options.txt |
    "$gtmurve" > logs/out.txt 2> logs/err.txt &
  local pid=$!
  [ "$signal" = KILL ] || signals_taken "$pid"
  "$@"
  kill -"$signal" %% 2> /dev/null
  wait "$pid"
  local status=$?
  rm -f fort.7
  snapshot > logs/after.txt
  if [ "$status" = 0 ]; then
    echo "$label: SIG$signal came after the end" # the run was quicker: nothing to check
    return
  fi
  [ "$status" = "$(status_of "$signal")" ] || fail "$label: status $status for SIG$signal"
  if [ "$signal" != KILL ]; then
    tail -n 1 logs/err.txt | grep -qx "gtmurve: interrompu par le signal SIG$signal" ||
      fail "$label: no line saying the interruption: $(tail -n 2 logs/err.txt)"
    # A signal during the renaming lets it finish: the whole set is then
    # in place.
    if ! cmp -s logs/before.txt logs/after.txt && ! cmp -s ../reference.txt logs/after.txt; then
      fail "$label: the folder changed: $(diff logs/before.txt logs/after.txt | head -5)"
    fi
  fi
  echo "$label: SIG$signal, status $status"
}

# Until the program has its thread that takes the signals: before it, as
# before main, a signal ends the process with nothing to clean up and no
# line, which is not what is checked here. A run over sooner is not waited for.
signals_taken() { # pid
  for _ in $(seq 500); do
    [ "$(ls "/proc/$1/task" 2> /dev/null | wc -l)" -ge 2 ] && return
    [ -d "/proc/$1" ] || return
    sleep 0.002
  done
}
sleep_for() { sleep "$1"; }
# Until the temporary of the reduced model exists: every file but the
# hand-over one is written, and the run is held opening the pipe.
held_on_the_pipe() {
  for _ in $(seq 200); do
    compgen -G 'd/.g.ext.??????' > /dev/null && break
    sleep 0.02
  done
  sleep 0.2
}

for signal in INT TERM HUP; do
  for moment in 0.02 0.12 0.25 0.35; do
    interrupt "$signal" "generator at ${moment}s" sleep_for "$moment"
  done
  # The hand-over file is a pipe nobody reads: the run waits there with all
  # its other files written under temporaries.
  mv g.hovr logs/g.hovr && mkfifo g.hovr
  interrupt "$signal" "generator held on a pipe" held_on_the_pipe
  rm g.hovr && mv logs/g.hovr g.hovr
done

# Killed: temporaries and lock files stay until the next run, which
# removes them and writes the whole set.
interrupt KILL "generator killed" sleep_for 0.3
generator_answers large.txt options.txt | "$gtmurve" > /dev/null 2>&1 ||
  fail "the run after a kill failed"
rm -f fort.7
snapshot > logs/after.txt
diff ../reference.txt logs/after.txt > logs/diff.txt ||
  fail "the run after a kill left: $(head -5 logs/diff.txt)"

# ptmurve: its load's file stays as it was, or, at a signal while it is
# renamed into place, is the whole new one.
mkdir -p "$work/post-reference" && cd "$work/post-reference" && cp "$inputs/results"/* .
"$ptmurve" < answers.txt > /dev/null 2>&1 && snapshot > ../post-reference.txt
mkdir -p "$work/post/logs" && cd "$work/post" && cp "$inputs/results"/* .
printf 'earlier\n' > bench_out.01.h
ptmurve_interrupt() { # signal moment
  snapshot > logs/before.txt
  "$ptmurve" < answers.txt > logs/out.txt 2> logs/err.txt &
  local pid=$!
  signals_taken "$pid"
  sleep "$2"
  kill -"$1" %% 2> /dev/null
  wait "$pid"
  local status=$?
  snapshot > logs/after.txt
  if [ "$status" = 0 ]; then
    echo "ptmurve at ${2}s: SIG$1 came after the end"
    return
  fi
  [ "$status" = "$(status_of "$1")" ] || fail "ptmurve: status $status for SIG$1"
  tail -n 1 logs/err.txt | grep -qx "ptmurve: interrompu par le signal SIG$1" ||
    fail "ptmurve: no line saying the interruption"
  if ! cmp -s logs/before.txt logs/after.txt && ! cmp -s ../post-reference.txt logs/after.txt; then
    fail "ptmurve at ${2}s: the folder changed: $(diff logs/before.txt logs/after.txt | head -5)"
  fi
  echo "ptmurve at ${2}s: SIG$1, status $status"
}
for moment in 0.05 0.15 0.25; do
  ptmurve_interrupt TERM "$moment"
done

echo "signals checked in ${SECONDS}s"

# Two runs at once on one dataset, the second started a little later each
# time: both end well, and the files are the whole set of one of them.
mkdir -p "$work/pairs/d" "$work/pairs/logs" "$work/pairs/a/d" "$work/pairs/b/d"
cd "$work/pairs"
python3 "$bench/make_exchange.py" --elements "$inputs/pair-a.txt" 200 4 8 > /dev/null
python3 "$bench/make_exchange.py" --elements "$inputs/pair-b.txt" 260 4 10 > /dev/null
for side in a b; do
  (cd "$side" && generator_answers "pair-$side.txt" options.txt |
    "$gtmurve" > /dev/null 2>&1 && rm -f fort.7 && snapshot > "$work/pairs-$side.txt")
done
rm -rf a b
set +m # started together in the background, as a script would
waits=0
generator_answers pair-a.txt options.txt > logs/a-answers.txt
generator_answers pair-b.txt options.txt > logs/b-answers.txt
for pair in $(seq 0 99); do
  "$gtmurve" < logs/a-answers.txt > logs/a-out.txt 2> logs/a-err.txt &
  first=$!
  sleep "0.00$((pair % 10))"
  "$gtmurve" < logs/b-answers.txt > logs/b-out.txt 2> logs/b-err.txt &
  second=$!
  wait "$first" || fail "pair $pair: the first run failed: $(cat logs/a-err.txt)"
  wait "$second" || fail "pair $pair: the second run failed: $(cat logs/b-err.txt)"
  grep -q "attente de sa fin" logs/a-err.txt logs/b-err.txt && waits=$((waits + 1))
  rm -f fort.7
  snapshot > logs/after.txt
  if ! cmp -s logs/after.txt "$work/pairs-a.txt" && ! cmp -s logs/after.txt "$work/pairs-b.txt"; then
    fail "pair $pair: the files are neither run's: $(diff "$work/pairs-a.txt" logs/after.txt | head -5)"
  fi
done
echo "100 pairs of runs at once, $waits of them waited"

echo "all checked in ${SECONDS}s"
exit "$failed"
