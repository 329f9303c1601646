#!/usr/bin/env bash
# Runs starved of what they need, over an earlier dataset of the
# inclined-waves example (see whole_run_helpers.sh):
# - a file system out of inodes, given one more free inode at a time from
#   none until the run ends well: at each moment (the locks, the
#   temporaries, the commit's notes, the kept-aside links) the run stops
#   with the system's reason and leaves the earlier files as they were and
#   nothing hidden; the first run that ends well writes a clean run's files
#   (a small tmpfs inside a mount namespace of its own; as root);
# - the same with the file-descriptor limit, and with the file-size limit
#   (a write past it fails and stops the run as on a full disk);
# - no thread to be had (prlimit --nproc=1, as a user who is not root): one
#   line says so, and the files are a clean run's, on a small case and on
#   one whose transforms ask for a team of threads;
# - standard output closed or full, for gtmurve with options and ptmurve
#   through its dialogue: status 2 and the earlier files.
#
#   starved_runs.sh EXAMPLE_DIR BENCH_DIR GTMURVE PTMURVE WORK_DIR
set -uo pipefail
example="$(realpath "$1")" bench="$(realpath "$2")" gtmurve="$(realpath "$3")"
ptmurve="$(realpath "$4")" work="$5"
source "$(dirname "$0")/whole_run_helpers.sh"

# Only the standard descriptors are handed down, whatever the caller left
# open: the descriptor limits below count from them.
for descriptor in /proc/$$/fd/*; do
  descriptor="${descriptor##*/}"
  [ "$descriptor" -gt 2 ] && eval "exec $descriptor>&-" 2> /dev/null
done

rm -rf "$work"
mkdir -p "$work/logs"
logs="$(realpath "$work/logs")"
make_scratch
copy_binaries "$gtmurve" "$ptmurve"

run_in() { # folder [command...]: gtmurve in FOLDER/work, with the limits of the command
  local folder="$1"
  shift
  (cd "$folder/work" && "$@" "$gtmurve" "${dataset_arguments[@]}" > "$logs/out.txt" 2> "$logs/err.txt")
}
earlier_dataset "$example" "$scratch/earlier" || exit 1
snapshot "$scratch/earlier" > "$logs/before.txt"
cp -a "$scratch/earlier" "$scratch/clean"
run_in "$scratch/clean" || { cat "$logs/err.txt" >&2; exit 1; }
snapshot "$scratch/clean" > "$logs/after.txt"

# Sweeps a limit from LOWEST up until the run ends well: every run before
# stops, says why in the system's words and leaves the earlier files; the
# one that ends well leaves a clean run's.
sweep() { # label lowest highest "expected words" limit-command (with {} for the limit)...
  local label="$1" lowest="$2" highest="$3" words="$4"
  shift 4
  local folder="$scratch/sweep" limit status stops=0
  rm -rf "$folder"
  cp -a "$scratch/earlier" "$folder"
  for ((limit = lowest; limit <= highest; ++limit)); do
    status=0
    run_in "$folder" "${@//\{\}/$limit}" || status=$?
    snapshot "$folder" > "$logs/sweep.txt"
    if [ "$status" = 0 ]; then
      same_files "$label $limit, the run that ends well" "$logs/after.txt" "$logs/sweep.txt"
      echo "$label: $stops runs stopped, then one ended well at $limit"
      return
    fi
    stops=$((stops + 1))
    [ "$status" = 1 ] || [ "$status" = 2 ] || fail "$label $limit: status $status"
    grep -q "$words" "$logs/err.txt" || fail "$label $limit: the reason is not given: $(head -c 400 "$logs/err.txt")"
    grep -q interrompu "$logs/err.txt" && fail "$label $limit: blames an interruption: $(head -c 400 "$logs/err.txt")"
    same_files "$label $limit" "$logs/before.txt" "$logs/sweep.txt" || return
  done
  fail "$label: no run ended well up to $highest"
}

# Run inside a mount namespace of its own: a tmpfs whose inode count is set
# to the inodes in use plus the free ones wanted.
out_of_inodes() {
  local mount_point="$scratch/tmpfs"
  mkdir -p "$mount_point"
  mount -t tmpfs -o size=64m,nr_inodes=2000,mode=0755 tmpfs "$mount_point" || return "$skipped"
  cp -a "$scratch/earlier" "$mount_point/earlier"
  scratch_earlier="$scratch/earlier"
  scratch="$mount_point" # the sweep's folder on the tmpfs
  with_free_inodes() { # count command...
    local count="$1"
    shift
    local total free
    read -r total free < <(stat -f -c '%c %d' "$scratch")
    mount -o remount,nr_inodes=$((total - free + count)) "$scratch" || return 99
    "$@"
  }
  sweep "out of inodes, free inodes" 0 40 "plus de place sur le peripherique" with_free_inodes {}
  finish
}
if [ "$(id -u)" = 0 ] && command -v unshare > /dev/null && unshare -m true 2> /dev/null; then
  export -f out_of_inodes sweep run_in snapshot same_files fail finish
  export scratch logs gtmurve failures
  unshare -m --propagation private bash -c "$(declare -p dataset_arguments); out_of_inodes"
  status=$?
  [ "$status" = 0 ] || [ "$status" = "$skipped" ] || failures=$((failures + 1))
  [ "$status" = "$skipped" ] && echo "out of inodes: no tmpfs could be mounted, skipped"
else
  echo "out of inodes: not root or no mount namespace, skipped"
fi

# Under the sanitizers, their runtime fails first (it checks memory through
# a pipe of its own).
if [ -z "${SANITIZED_BUILD:-}" ]; then
  sweep "descriptor limit" 4 30 "trop de fichiers ouverts" prlimit --nofile={}
else
  echo "descriptor limit: a sanitized build, skipped"
fi
for size in 100 700 1000 9000; do
  folder="$scratch/size" status=0
  rm -rf "$folder" && cp -a "$scratch/earlier" "$folder"
  run_in "$folder" prlimit --fsize="$size" || status=$?
  [ "$status" = 2 ] || fail "file-size limit $size: status $status, not 2"
  grep -q "fichier trop gros" "$logs/err.txt" || fail "file-size limit $size: $(head -c 400 "$logs/err.txt")"
  snapshot "$folder" > "$logs/size.txt"
  same_files "file-size limit $size" "$logs/before.txt" "$logs/size.txt"
done
echo "file-size limits: checked"

# No thread: as a user who is not root (root is not held to the limit).
as_runner() {
  if [ "$(id -u)" = 0 ]; then
    as_user 12001 "$@"
  else
    "$@"
  fi
}
no_thread_line="pas de fil pour les interruptions, un signal arretera le calcul sans nettoyer ses fichiers temporaires"
if command -v prlimit > /dev/null && { [ "$(id -u)" != 0 ] || command -v setpriv > /dev/null; }; then
  # Loads whose transforms are shared by a team of threads (without python3,
  # the loads case is left out).
  cases=(small)
  python3 "$bench/make_exchange.py" --loads "$scratch/loads.txt" 500 4 20 > /dev/null &&
    cases+=(loads)
  printf 'FREQ 0.5 25. 0.5\n' > "$scratch/options.txt"
  for way in threads no-thread; do
    mkdir -p "$scratch/$way/small/work" "$scratch/$way/small/store" "$scratch/$way/loads/d"
    cp "$example"/* "$scratch/$way/small/work/"
    cp "$scratch/loads.txt" "$scratch/options.txt" "$scratch/$way/loads/"
    chown -R 12001:12001 "$scratch/$way" 2> /dev/null
    limit=()
    [ "$way" = no-thread ] && limit=(prlimit --nproc=1)
    # The leak checker needs a thread at the end of a sanitized run.
    [ "$way" = no-thread ] && [ -n "${SANITIZED_BUILD:-}" ] &&
      limit=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "${limit[@]}")
    (cd "$scratch/$way/small/work" &&
      as_runner "${limit[@]}" "$scratch/bin/gtmurve" "${dataset_arguments[@]}" > /dev/null &&
      as_runner "${limit[@]}" "$scratch/bin/ptmurve" -o resultat -n ondes -r post.html) \
      2> "$logs/$way-small.txt" || fail "no thread: the small case with $way: $(head -n 3 "$logs/$way-small.txt")"
    [ "${#cases[@]}" = 2 ] || continue
    (cd "$scratch/$way/loads" && OMP_NUM_THREADS=4 as_runner "${limit[@]}" "$scratch/bin/gtmurve" \
      -e loads.txt -n g -d d -o options.txt -s sol > /dev/null) \
      2> "$logs/$way-loads.txt" || fail "no thread: the case with loads with $way: $(head -n 3 "$logs/$way-loads.txt")"
  done
  snapshot "$scratch/threads" > "$logs/threads.txt"
  snapshot "$scratch/no-thread" > "$logs/no-thread.txt"
  same_files "no thread" "$logs/threads.txt" "$logs/no-thread.txt"
  for case in "${cases[@]}"; do
    grep -vxF "gtmurve: $no_thread_line" "$logs/no-thread-$case.txt" | grep -vxF "ptmurve: $no_thread_line" |
      cmp -s - "$logs/threads-$case.txt" ||
      fail "no thread, the $case case: standard error is not a clean run's and the line: $(head -n 4 "$logs/no-thread-$case.txt")"
    grep -qxF "gtmurve: $no_thread_line" "$logs/no-thread-$case.txt" ||
      fail "no thread, the $case case: no line saying so"
  done
  grep -qxF "ptmurve: $no_thread_line" "$logs/no-thread-small.txt" || fail "no thread: ptmurve says nothing"
  echo "no thread: checked"
else
  echo "no thread: no prlimit or setpriv, skipped"
fi

# Standard output closed or full: status 2, the earlier files. The dataset
# is a clean run's, for ptmurve to read its hand-over file, with both
# programs' other files given one more line.
folder="$scratch/output"
rm -rf "$folder" && cp -a "$scratch/clean" "$folder"
(cd "$folder/work" && "$ptmurve" -o resultat -n ondes -r post.html 2> /dev/null &&
  for file in resultat.* post.html page.html ondes.freq soil.solg5_inc ../store/*; do
    echo earlier >> "$file"
  done) || fail "ptmurve's earlier run failed"
snapshot "$folder" > "$logs/output-before.txt"
for output in closed full; do
  for program in gtmurve ptmurve; do
    status=0
    if [ "$program" = gtmurve ]; then
      case "$output" in
        closed) (cd "$folder/work" && "$gtmurve" "${dataset_arguments[@]}" >&- 2> "$logs/err.txt") || status=$? ;;
        full) (cd "$folder/work" && "$gtmurve" "${dataset_arguments[@]}" > /dev/full 2> "$logs/err.txt") || status=$? ;;
      esac
    else
      case "$output" in
        closed) (cd "$folder/work" && printf 'resultat\nondes\n' | "$ptmurve" -r post.html >&- 2> "$logs/err.txt") || status=$? ;;
        full) (cd "$folder/work" && printf 'resultat\nondes\n' | "$ptmurve" -r post.html > /dev/full 2> "$logs/err.txt") || status=$? ;;
      esac
    fi
    [ "$status" = 2 ] || fail "$program, standard output $output: status $status, not 2"
    grep -q "fichier 'standard output'" "$logs/err.txt" ||
      fail "$program, standard output $output: $(head -c 400 "$logs/err.txt")"
    snapshot "$folder" > "$logs/output-after.txt"
    same_files "$program, standard output $output" "$logs/output-before.txt" "$logs/output-after.txt"
  done
done
echo "standard output closed or full: checked"

finish
