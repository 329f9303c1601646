# What the whole-run scenarios of shared, killed and starved runs have in
# common; sourced by shared_folders.sh, killed_commits.sh and starved_runs.sh.

skipped=77
# The pages of the runs carry their date: one date makes the pages of two runs
# comparable byte for byte.
export SOURCE_DATE_EPOCH=1700000000
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
# A check that fails with the programs as they are, reported apart so that
# it is not mistaken for a new fault.
known_fault() {
  echo "FAILED (known fault, reported): $*" >&2
  failures=$((failures + 1))
}
finish() {
  echo "$failures failed checks, ${SECONDS}s"
  [ "$failures" = 0 ]
  exit
}

# A scratch folder under /tmp that every user can traverse, so that users
# with no account can reach it whatever the parents of the build tree allow;
# removed at the end.
make_scratch() {
  scratch="$(mktemp -d /tmp/whole-runs.XXXXXX)" || exit 1
  chmod 0755 "$scratch"
  trap 'rm -rf "$scratch"' EXIT
}

# Every file, link and pipe under a folder, hidden ones included: its kind,
# owner and mode, where a link leads, and each file's checksum. Not times:
# a file written again with the same bytes is caught by giving the earlier
# files other bytes than a run writes.
snapshot() { # folder
  (cd "$1" && {
    find . -mindepth 1 ! -type d -printf '%p %y %U %m %n %l\n'
    find . -type f -exec cksum {} + | awk '{ print $3, "cksum", $1, $2 }'
  } | LC_ALL=C sort)
}

# The hidden files a folder holds (temporaries, kept-aside copies, notes and
# lock files of a run), one a line.
hidden_files() { # folder
  (cd "$1" && find . -name '.?*' ! -type d | LC_ALL=C sort)
}

# Compares two snapshots; says what differs.
same_files() { # label before after
  local differences
  differences="$(diff "$2" "$3" | grep '^[<>]' | head -8)"
  [ -z "$differences" ] && return 0
  fail "$1: files changed:"$'\n'"$differences"
  return 1
}

# Runs a command as a user with no account and no groups.
as_user() { # uid command...
  local uid="$1"
  shift
  setpriv --reuid="$uid" --regid="$uid" --clear-groups "$@"
}

# The binaries, copied where every user can run them: the build tree's
# parents may be closed to other users.
copy_binaries() { # gtmurve ptmurve
  mkdir -p "$scratch/bin"
  cp "$1" "$scratch/bin/gtmurve" && cp "$2" "$scratch/bin/ptmurve"
  chmod 0755 "$scratch/bin" "$scratch/bin/gtmurve" "$scratch/bin/ptmurve"
  gtmurve="$scratch/bin/gtmurve" ptmurve="$scratch/bin/ptmurve"
}

# A dataset of gtmurve on the inclined-waves example in FOLDER, its working
# folder FOLDER/work and its storage folder FOLDER/store, written by a run on
# other frequencies, each of its files given one more line, and one signal
# file removed: every file a run writes there replaces one that differs, or
# is new.
dataset_arguments=(-e exchange.murve -n ondes -d ../store -o options.velk -s soil.solg5 -r page.html)
earlier_dataset() { # example folder (uses $gtmurve)
  mkdir -p "$2/work" "$2/store"
  cp "$1"/* "$2/work/"
  rm -f "$2/work/README.md" "$2/work/make_example.py"
  sed -i 's/^FREQ 1\. 10\. 1\./FREQ 1. 8. 1./' "$2/work/options.velk"
  (cd "$2/work" && "$gtmurve" "${dataset_arguments[@]}" > /dev/null 2> ../earlier-run.txt) ||
    { cat "$2/earlier-run.txt" >&2; return 1; }
  rm "$2/earlier-run.txt"
  cp "$1/options.velk" "$2/work/options.velk"
  local file
  for file in "$2"/store/* "$2"/work/{ondes.freq,ondes.hovr,soil.solg5_inc,page.html}; do
    echo earlier >> "$file"
  done
  rm "$2/store/ondes.02.sign"
}
