# What the whole-run scenarios of shared, killed and starved runs have in
# common; sourced by shared_folders.sh, killed_commits.sh and starved_runs.sh.

skipped=77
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
