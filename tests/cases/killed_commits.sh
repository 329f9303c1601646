#!/usr/bin/env bash
# Runs killed during their commit, at a chosen rename or removal (strace
# makes the moment exact), over an earlier dataset whose files all differ
# from the run's and which lacks one of them (so the set both replaces
# files and makes new ones). The storage folder and the working folder lie
# apart, and the run keeps its page too. After each kill:
# - the folders put right by a clean run: a clean run's files, nothing
#   hidden left (the page's temporary and the soil copy's included);
# - both folders copied (cp -a, each apart), the original put right: the
#   next run in the copy puts the copy back whole (as before the killed run
#   before its commit point, as after it past that point), never touches
#   the original, and a clean run there writes a clean run's files;
# - the folders moved instead: the same, where they now lie;
# - one folder's copy used with the other folder put right: refused, with
#   the folders named, and nothing touched.
# ptmurve's loads and page the same way. Then signals that end a run, sent
# while it renames: the set reaches its names whole, the soil copy and the
# page are each whole, old or new, no temporary or lock is left, and the
# status is the signal's (or 0, all in place, where the run ended first);
# and a signal while the run removes its locks.
#
#   killed_commits.sh EXAMPLE_DIR GTMURVE PTMURVE WORK_DIR
# (EXAMPLE_DIR: the inclined-waves example, which writes a soil copy.)
set -uo pipefail
example="$(realpath "$1")" gtmurve="$(realpath "$2")" ptmurve="$(realpath "$3")" work="$4"
source "$(dirname "$0")/whole_run_helpers.sh"

if ! command -v strace > /dev/null || ! strace -f -o /dev/null true 2> /dev/null; then
  echo "strace missing or not allowed to trace: skipped"
  exit "$skipped"
fi

rm -rf "$work"
mkdir -p "$work/logs"
logs="$(realpath "$work/logs")"
make_scratch

arguments=("${dataset_arguments[@]}")
run() { # folder: a run of gtmurve in FOLDER/work
  (cd "$1/work" && "$gtmurve" "${arguments[@]}" > "$logs/out.txt" 2> "$logs/err.txt")
}
# A run that stops once it has taken its locks and put the folders right:
# its exchange file is missing.
recovery_only() { # folder
  local status=0
  (cd "$1/work" && "$gtmurve" "${arguments[@]/#exchange.murve/absent.murve}" \
    > "$logs/out.txt" 2> "$logs/err.txt") || status=$?
  [ "$status" = 1 ] && grep -q "fichier entree murve introuvable" "$logs/err.txt" ||
    fail "$1: the run that only puts the folders right: status $status, $(head -c 300 "$logs/err.txt")"
}

earlier_dataset "$example" "$scratch/earlier" || exit 1
snapshot "$scratch/earlier" > "$logs/before.txt"
# A clean run's files.
cp -a "$scratch/earlier" "$scratch/clean"
run "$scratch/clean" || { cat "$logs/err.txt" >&2; exit 1; }
snapshot "$scratch/clean" > "$logs/after.txt"
rm -rf "$scratch/clean"
cmp -s "$logs/before.txt" "$logs/after.txt" && { echo "the clean run changed nothing" >&2; exit 1; }

# The folders as they must be: each group of files, picked by the pattern
# of its paths, as before or as after the killed run; the other files (the
# inputs) as they were; nothing hidden.
files_as() { # before after pattern=state...
  local before="$1" after="$2"
  shift 2
  awk -v rules="$(printf '%s\n' "$@")" '
    BEGIN { count = split(rules, rule, "\n") }
    FNR == 1 { source = source == "" ? "before" : "after" }
    {
      want = "before"
      for (k = 1; k <= count; ++k) {
        split(rule[k], part, "=")
        if (part[1] != "" && $1 ~ part[1]) { want = part[2]; break }
      }
      if (want == source) print
    }' "$before" "$after" | LC_ALL=C sort
}
# gtmurve's: the set (the storage folder and the working folder's two files),
# the soil copy and the page.
expected() { # set soil page: each "before" or "after"
  files_as "$logs/before.txt" "$logs/after.txt" "^[.]/store/|^[.]/work/ondes[.](freq|hovr)\$=$1" \
    "^[.]/work/soil[.]solg5_inc\$=$2" "^[.]/work/page[.]html\$=$3"
}

# The moments: the commit's renames (the set's eight, then the soil copy and
# the page, each alone), and its removals: the first is the record's (the
# commit point), the second to eighth the kept-aside files', the ninth the
# last marker's, the tenth a lock file's, once every file is in place.
moments=(rename:1 rename:2 rename:4 rename:7 rename:8 rename:9 rename:10 unlink:1 unlink:2 unlink:9 unlink:10)
# Where the files stand once the next run has put the folders right.
state_after_kill() { # moment
  case "$1" in
    rename:9) echo "after before before" ;;
    rename:10) echo "after after before" ;;
    rename:*) echo "before before before" ;;
    unlink:1) echo "before before before" ;;
    unlink:10) echo "after after after" ;;
    unlink:*) echo "after before before" ;;
  esac
}

without_locks() { # folder
  snapshot "$1" | grep -v '/\.[^/]*\.lock '
}

for moment in "${moments[@]}"; do
  syscall="${moment%:*}" when="${moment#*:}"
  rm -rf "$scratch/case" "$scratch"/copy* "$scratch"/moved* "$scratch"/spare
  cp -a "$scratch/earlier" "$scratch/case"
  status=0
  { # the shell's word on the kill goes nowhere
    (cd "$scratch/case/work" && exec strace -f -o /dev/null -e "inject=$syscall:signal=KILL:when=$when" \
      "$gtmurve" "${arguments[@]}" > /dev/null 2>&1) || status=$?
  } 2> /dev/null
  if [ "$status" != 137 ]; then
    fail "$moment: status $status, not killed"
    continue
  fi
  [ -n "$(hidden_files "$scratch/case/work")" ] || fail "$moment: the killed run left nothing staged"
  # Each folder copied apart; a spare to be moved.
  mkdir "$scratch/copy" "$scratch/copy-work-alone" "$scratch/copy-store-alone"
  for folder in work store; do
    cp -a "$scratch/case/$folder" "$scratch/copy/$folder"
  done
  cp -a "$scratch/case/work" "$scratch/copy-work-alone/work"
  cp -a "$scratch/case/store" "$scratch/copy-store-alone/store"
  cp -a "$scratch/case" "$scratch/spare"
  read -r set soil page <<< "$(state_after_kill "$moment")"
  expected "$set" "$soil" "$page" > "$logs/expected.txt"

  # The original put right by a clean run.
  run "$scratch/case" || fail "$moment: the clean run after the kill: $(head -c 300 "$logs/err.txt")"
  snapshot "$scratch/case" > "$logs/case.txt"
  same_files "$moment, the original after a clean run" "$logs/after.txt" "$logs/case.txt"

  # The copy: put back whole, the original untouched, then a clean run.
  recovery_only "$scratch/copy"
  snapshot "$scratch/copy" > "$logs/copy.txt"
  same_files "$moment, the copy put right" "$logs/expected.txt" "$logs/copy.txt"
  snapshot "$scratch/case" > "$logs/case-now.txt"
  same_files "$moment, the original after runs in the copy" "$logs/case.txt" "$logs/case-now.txt"
  run "$scratch/copy" || fail "$moment: a clean run in the copy: $(head -c 300 "$logs/err.txt")"
  snapshot "$scratch/copy" > "$logs/copy.txt"
  same_files "$moment, the copy after a clean run" "$logs/after.txt" "$logs/copy.txt"
  snapshot "$scratch/case" > "$logs/case-now.txt"
  same_files "$moment, the original after a clean run in the copy" "$logs/case.txt" "$logs/case-now.txt"

  # Moved: put back whole where it lies, then a clean run.
  mv "$scratch/spare" "$scratch/moved"
  recovery_only "$scratch/moved"
  snapshot "$scratch/moved" > "$logs/moved.txt"
  same_files "$moment, the moved folders put right" "$logs/expected.txt" "$logs/moved.txt"
  run "$scratch/moved" || fail "$moment: a clean run in the moved folders: $(head -c 300 "$logs/err.txt")"
  snapshot "$scratch/moved" > "$logs/moved.txt"
  same_files "$moment, the moved folders after a clean run" "$logs/after.txt" "$logs/moved.txt"

  # Half of a commit: the working folder's copy, one of its two files renamed
  # and its record gone with the storage folder put right; the storage
  # folder's copy with its record, where the working folder has no marker.
  # The killed run's lock files go with the refused run's own locks.
  if [ "$moment" = rename:4 ]; then
    without_locks "$scratch/copy-work-alone" > "$logs/alone-before.txt"
    status=0
    (cd "$scratch/copy-work-alone/work" &&
      "$gtmurve" "${arguments[@]/#..\/store/../../case/store}" > /dev/null 2> "$logs/err.txt") || status=$?
    [ "$status" = 1 ] || fail "$moment, the working folder's copy alone: status $status, not 1"
    head -n 1 "$logs/err.txt" | grep -qxF "gtmurve: .ondes.commit: mise en place interrompue a moitie, sans son enregistrement dans ../../case/store/ : rien n'est touche" ||
      fail "$moment, the working folder's copy alone: $(head -n 2 "$logs/err.txt")"
    without_locks "$scratch/copy-work-alone" > "$logs/alone-after.txt"
    same_files "$moment, the working folder's copy alone" "$logs/alone-before.txt" "$logs/alone-after.txt"
    snapshot "$scratch/case" > "$logs/case-now.txt"
    same_files "$moment, the original beside the working folder's copy" "$logs/case.txt" "$logs/case-now.txt"

    without_locks "$scratch/copy-store-alone" > "$logs/alone-before.txt"
    status=0
    (cd "$scratch/case/work" &&
      "$gtmurve" "${arguments[@]/#..\/store/../../copy-store-alone/store}" > /dev/null 2> "$logs/err.txt") || status=$?
    [ "$status" = 1 ] || fail "$moment, the storage folder's copy alone: status $status, not 1"
    line="$(head -n 1 "$logs/err.txt")"
    if ! [[ "$line" == "gtmurve: ../../copy-store-alone/store/.ondes.commit: mise en place interrompue dont la marque manque dans "*" : les dossiers ne sont pas ceux de l'execution interrompue, rien n'est touche" ]]; then
      fail "$moment, the storage folder's copy alone: $line"
    elif [ "$line" != "gtmurve: ../../copy-store-alone/store/.ondes.commit: mise en place interrompue dont la marque manque dans ./ (dossiers ../../copy-store-alone/store/, ./) : les dossiers ne sont pas ceux de l'execution interrompue, rien n'est touche" ]; then
      known_fault "$moment, the storage folder's copy alone: the working folder is not named where its marker is missing: $line"
    fi
    without_locks "$scratch/copy-store-alone" > "$logs/alone-after.txt"
    same_files "$moment, the storage folder's copy alone" "$logs/alone-before.txt" "$logs/alone-after.txt"
    snapshot "$scratch/case" > "$logs/case-now.txt"
    same_files "$moment, the original beside the storage folder's copy" "$logs/case.txt" "$logs/case-now.txt"
  fi
  echo "killed at $moment: checked"
done

# ptmurve, killed while it puts a load's two files in place (each load's
# files are one set, put in place when the load is done) or its page: the
# next run there puts back the load killed before its commit point, finishes
# the one killed after it; then a clean run, and nothing hidden left.
# Its dataset: a clean run of gtmurve, for the hand-over file to match the
# results, then ptmurve's files, each given one more line, one removed.
cp -a "$scratch/earlier" "$scratch/post-earlier"
run "$scratch/post-earlier" || fail "gtmurve's run before ptmurve's: $(head -c 300 "$logs/err.txt")"
post_arguments=(-o resultat -n ondes -r post.html)
post_run() { # folder [name]: ptmurve in FOLDER/work, on the hand-over file of NAME
  (cd "$1/work" && "$ptmurve" -o resultat -n "${2:-ondes}" -r post.html > /dev/null 2> "$logs/err.txt")
}
post_run "$scratch/post-earlier" || fail "ptmurve's earlier run: $(head -c 300 "$logs/err.txt")"
for file in "$scratch"/post-earlier/work/{resultat.*,post.html}; do
  echo earlier >> "$file"
done
rm "$scratch/post-earlier/work/resultat.02.f"
snapshot "$scratch/post-earlier" > "$logs/post-before.txt"
cp -a "$scratch/post-earlier" "$scratch/post-clean"
post_run "$scratch/post-clean" || fail "ptmurve's clean run: $(head -c 300 "$logs/err.txt")"
snapshot "$scratch/post-clean" > "$logs/post-after.txt"
# Renames: the first load's two, the second's two, the page; removals: the
# first load's record, then its two kept-aside files.
for moment in rename:1 rename:2 rename:3 rename:4 rename:5 unlink:1 unlink:2; do
  case "$moment" in
    rename:1 | rename:2 | unlink:1) states=(before before before) ;;
    rename:3 | rename:4 | unlink:2) states=(after before before) ;;
    rename:5) states=(after after before) ;;
  esac
  syscall="${moment%:*}" when="${moment#*:}"
  rm -rf "$scratch/post-case"
  cp -a "$scratch/post-earlier" "$scratch/post-case"
  status=0
  {
    (cd "$scratch/post-case/work" && exec strace -f -o /dev/null -e "inject=$syscall:signal=KILL:when=$when" \
      "$ptmurve" "${post_arguments[@]}" > /dev/null 2>&1) || status=$?
  } 2> /dev/null
  [ "$status" = 137 ] || fail "ptmurve killed at $moment: status $status"
  # A run whose hand-over file is missing puts the folder right and stops.
  status=0
  post_run "$scratch/post-case" absent || status=$?
  [ "$status" != 0 ] && grep -q "absent.hovr" "$logs/err.txt" ||
    fail "ptmurve killed at $moment, the run that only puts the folder right: status $status, $(head -c 300 "$logs/err.txt")"
  files_as "$logs/post-before.txt" "$logs/post-after.txt" "^[.]/work/resultat[.]01[.]=${states[0]}" \
    "^[.]/work/resultat[.]02[.]=${states[1]}" "^[.]/work/post[.]html\$=${states[2]}" > "$logs/expected.txt"
  snapshot "$scratch/post-case" > "$logs/case.txt"
  same_files "ptmurve killed at $moment, put right" "$logs/expected.txt" "$logs/case.txt"
  post_run "$scratch/post-case" || fail "ptmurve killed at $moment, the clean run: $(head -c 300 "$logs/err.txt")"
  snapshot "$scratch/post-case" > "$logs/case.txt"
  same_files "ptmurve killed at $moment, then a clean run" "$logs/post-after.txt" "$logs/case.txt"
  echo "ptmurve killed at $moment: checked"
done

# Signals that end a run, sent while it holds its third rename: the signal
# waits for the set's renames and then cleans up; the soil copy and the page,
# each put in place alone, are there whole or not at all.
signal_status() { # name
  echo $((128 + $(kill -l "$1")))
}
# A run on a fresh copy of the earlier dataset, held at the chosen call for
# DELAY microseconds, sent SIGNAL once `ready` returns; sets `status`.
signal_held_run() { # signal syscall:when delay ready...
  local signal="$1" moment="$2" delay="$3"
  shift 3
  rm -rf "$scratch/case"
  cp -a "$scratch/earlier" "$scratch/case"
  (cd "$scratch/case/work" &&
    exec strace -f -o /dev/null -e "inject=${moment%:*}:delay_enter=$delay:when=${moment#*:}" \
      "$gtmurve" "${arguments[@]}" > /dev/null 2> "$logs/err.txt") &
  local started=$!
  for _ in $(seq 400); do
    "$@" && break
    sleep 0.005
  done
  local pid # strace's child
  pid="$(cat /proc/"$started"/task/*/children 2> /dev/null | awk '{ print $1 }')"
  [ -n "$pid" ] && kill -"$signal" "$pid"
  status=0
  { wait "$started" || status=$?; } 2> /dev/null
  snapshot "$scratch/case" > "$logs/case.txt"
}
# The folder as expected, or, with the programs as they are, as expected
# with the lock files left: the run forgets them before it removes them,
# and a signal taken in between leaves them.
as_expected() { # label expected
  cmp -s "$2" "$logs/case.txt" && return
  if grep -v '/\.[^/]*\.lock ' "$logs/case.txt" | cmp -s - "$2"; then
    known_fault "$1: the lock files are left"
  else
    same_files "$1" "$2" "$logs/case.txt"
  fi
}
record_written() { [ -e "$scratch/case/store/.ondes.commit" ]; }
for signal in QUIT USR1 USR2 ALRM VTALRM PROF; do
  signal_held_run "$signal" rename:3 300000 record_written
  expected after after after > "$logs/expected.txt"
  if [ "$status" = 0 ]; then
    # The run ended before the signal was taken: its whole work is there.
    echo "SIG$signal during the commit: the run ended first"
  else
    [ "$status" = "$(signal_status "$signal")" ] || fail "SIG$signal during the commit: status $status"
    # The run's own last line may come after it, the run ending meanwhile.
    grep -qxF "gtmurve: interrompu par le signal SIG$signal" "$logs/err.txt" ||
      fail "SIG$signal during the commit: $(tail -n 2 "$logs/err.txt")"
    for soil in before after; do
      for page in before after; do
        expected after "$soil" "$page" | cmp -s - "$logs/case.txt" && cp "$logs/case.txt" "$logs/expected.txt"
      done
    done
  fi
  as_expected "SIG$signal during the commit" "$logs/expected.txt"
  echo "SIG$signal during the commit: checked"
done

# A signal while the run removes its lock files, all its files in place
# (held at the first lock file's removal): the locks go too.
page_in_place() {
  [ -z "$(compgen -G "$scratch/case/work/.page.html.??????")" ] &&
    [ "$(cksum < "$scratch/case/work/page.html")" != "$(cksum < "$scratch/earlier/work/page.html")" ] &&
    sleep 0.1
}
signal_held_run TERM unlink:10 500000 page_in_place
[ "$status" = 143 ] || fail "SIGTERM while the locks are removed: status $status"
as_expected "SIGTERM while the locks are removed" "$logs/after.txt"
echo "SIGTERM while the locks are removed: checked"

finish
