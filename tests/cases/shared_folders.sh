#!/usr/bin/env bash
# Two users who are not root in a folder that every user may write (sticky,
# as /tmp): the first keeps a dataset of both programs there (the seismic-time
# example), the second plants what a colleague or an intruder can plant:
# commit records (naming files elsewhere, or the dataset's own), links at the
# names of outputs, of fort.7, of the pages and of the record, files and
# links at the names of the locks. Each time the first user's run refuses
# with one message naming what it found and its owner, status 1, before
# anything is written: every file of both users, here and elsewhere, stays
# as it was, the planted ones included. Links of the user and of the
# folder's owner are followed as before. In a folder that a group shares,
# a colleague's run waits for the user's and then writes its files.
#
#   shared_folders.sh EXAMPLE_DIR GTMURVE PTMURVE WORK_DIR
# Needs root (to act as two users with no account) and setpriv.
set -uo pipefail
example="$(realpath "$1")" gtmurve="$(realpath "$2")" ptmurve="$(realpath "$3")" work="$4"
source "$(dirname "$0")/whole_run_helpers.sh"

if [ "$(id -u)" != 0 ] || ! command -v setpriv > /dev/null; then
  echo "not root, or no setpriv: skipped"
  exit "$skipped"
fi

rm -rf "$work"
mkdir -p "$work/logs"
logs="$(realpath "$work/logs")"
make_scratch
copy_binaries "$gtmurve" "$ptmurve"
user=12001 other=12002
shared="$scratch/shared"
mkdir -p "$shared" "$scratch/user" "$scratch/other"
chmod 1777 "$shared"
chown "$user:$user" "$scratch/user"
chown "$other:$other" "$scratch/other"
# The user's own files elsewhere, which the planted links lead to.
as_user "$user" sh -c 'echo "the user s own words" > "$1/words.txt"' - "$scratch/user"

generator_arguments=(-e exchange.murve -n seisme -d . -o options.velk -s soil.solg5 -r page.html)
postproc_arguments=(-o resultat -n seisme -r post.html)
run_as() { # uid program arguments...: in the shared folder
  local uid="$1" program="$2"
  shift 2
  (cd "$shared" && as_user "$uid" "$scratch/bin/$program" "$@" < /dev/null \
    > "$logs/out.txt" 2> "$logs/err.txt")
}

# The user's dataset: both programs' files, each given one more line so that
# a file written again is seen (the hand-over file stays as it is: it is
# ptmurve's input).
for file in exchange.murve options.velk soil.solg5 seisme.01.mvfd.a seisme.01.mvfd.d seisme.01.mvfd.v; do
  as_user "$user" cp "$example/$file" "$shared/$file"
done
run_as "$user" gtmurve "${generator_arguments[@]}" || { cat "$logs/err.txt" >&2; exit 1; }
run_as "$user" ptmurve "${postproc_arguments[@]}" || { cat "$logs/err.txt" >&2; exit 1; }
mkdir "$work/clean" "$work/earlier"
cp "$shared"/* "$work/clean/"
for file in seisme.in seisme.mvol seisme.chp seisme.ext seisme.01.sign seisme.freq fort.7 \
            page.html resultat.01.t post.html; do
  as_user "$user" sh -c 'echo earlier >> "$1"' - "$shared/$file"
done
cp -a "$shared"/* "$work/earlier/"

# A commit record or marker as a run writes it: heading, stamp, count, three
# names ended by a NUL for each file, end mark.
note_text() { # heading target temporary earlier [target temporary earlier]...
  local heading="$1"
  shift
  printf '%s\n%s\n%d\n' "$heading" 0123456789abcdef0123456789abcdef $(($# / 3))
  printf '%s\0' "$@"
  printf 'fin\n'
}
record_text() { note_text "enregistrement de mise en place 2" "$@"; }

# A case: what the other user (or the user) plants, the run, the line it
# must give. The planted things are removed after the case, the dataset's
# files put back.
put_aside() { # name: the user's file moved out of the way of a planted one
  mv "$shared/$1" "$work/logs/aside.$1"
}
refused() { # label "expected line" program arguments...
  local label="$1" expected="$2"
  shift 2
  local status=0
  snapshot "$scratch" > "$logs/before.txt"
  run_as "$user" "$@" || status=$?
  snapshot "$scratch" > "$logs/after.txt"
  [ "$status" = 1 ] || fail "$label: status $status, not 1"
  local line
  line="$(head -n 1 "$logs/err.txt")"
  if [ -n "${known_message:-}" ] && [ "$line" = "$known_message" ]; then
    known_fault "$label: the message names the file twice: $line"
  elif [ "$line" != "$expected" ]; then
    fail "$label: the message is"$'\n'"$(head -n 3 "$logs/err.txt")"$'\n'"not"$'\n'"$expected"
  fi
  local changed
  changed="$(diff "$logs/before.txt" "$logs/after.txt" | grep '^[<>]' | awk '{ print $2 }' | sort -u)"
  changed="$(echo $changed)"
  if [ -n "$changed" ] && [ "$changed" = "${known_change:-}" ]; then
    known_fault "$label: $known_reason"
  elif [ -n "$changed" ]; then
    fail "$label: files changed: $changed"
  fi
  known_change="" known_message=""
  echo "$label: checked"
}
# A change that a refused run makes with the programs as they are, and why;
# a message they give in place of the right one.
known_change="" known_reason="" known_message=""
knowingly() { # change reason
  known_change="$1" known_reason="$2"
}
fort7_written_first() {
  knowingly ./shared/fort.7 "fort.7, written in place, was written before the refusal"
}
undo_case() {
  for planted in "$shared"/.seisme.commit "$shared"/.resultat.commit "$shared"/.*.lock \
                 "$shared"/.seisme.in.AAAAAA "$shared"/.seisme.in.BBBBBB; do
    [ -L "$planted" ] || [ -e "$planted" ] && rm -f "$planted"
  done
  for aside in "$work"/logs/aside.*; do
    [ -e "$aside" ] || continue
    rm -f "$shared/${aside##*/aside.}"
    mv "$aside" "$shared/${aside##*/aside.}"
  done
  # Files a refused run changed all the same get their earlier bytes back,
  # for the next case to see a change.
  for file in "$work"/earlier/*; do
    cmp -s "$file" "$shared/${file##*/}" || cp -a "$file" "$shared/"
  done
}
plant() { # uid command...: run in the shared folder as that user
  local uid="$1"
  shift
  (cd "$shared" && as_user "$uid" "$@") || fail "could not plant: $*"
}

refusal_not_mine="n'est pas une note de mise en place de cet utilisateur (un fichier a un lien, a lui) : elle n'est ni suivie ni supprimee"
refusal_not_outputs="nomme des fichiers qui ne sont pas des sorties de l'execution : elle n'est ni suivie ni supprimee"
link_of_other="lien de uid $other dans un dossier partage (sticky) : il n'est pas suivi"

# Records.
plant "$other" sh -c 'echo "the other user s words" > "$1/planted.txt"' - "$shared"
record_text "$scratch/user/words.txt" "$shared/planted.txt" "" |
  plant "$other" sh -c 'cat > .seisme.commit'
refused "another user's record naming files elsewhere" \
  "gtmurve: ./.seisme.commit: $refusal_not_mine" gtmurve "${generator_arguments[@]}"
undo_case

plant "$other" sh -c 'echo planted > .seisme.in.AAAAAA; echo planted > .seisme.in.BBBBBB'
record_text seisme.in .seisme.in.AAAAAA .seisme.in.BBBBBB | plant "$other" sh -c 'cat > .seisme.commit'
refused "another user's record naming the dataset's files" \
  "gtmurve: ./.seisme.commit: $refusal_not_mine" gtmurve "${generator_arguments[@]}"
undo_case

for named in "../user/words.txt" "$scratch/user/words.txt" "exchange.murve"; do
  record_text "$named" .seisme.in.AAAAAA "" | plant "$user" sh -c 'cat > .seisme.commit'
  refused "the user's own record naming $named" \
    "gtmurve: ./.seisme.commit: $refusal_not_outputs" gtmurve "${generator_arguments[@]}"
  undo_case
done

record_text resultat.01.t .resultat.01.t.AAAAAA "" | plant "$other" sh -c 'cat > .resultat.commit'
refused "another user's record beside ptmurve's outputs" \
  "ptmurve: .resultat.commit: $refusal_not_mine" ptmurve "${postproc_arguments[@]}"
undo_case

plant "$other" ln -s ../user/words.txt .seisme.commit
refused "another user's link at the record's name" \
  "gtmurve: ./.seisme.commit: $refusal_not_mine" gtmurve "${generator_arguments[@]}"
undo_case

# A marker of another user in the working folder, the storage folder being
# the user's own.
as_user "$user" mkdir "$scratch/user/store"
note_text "marque de mise en place 2" seisme.hovr .seisme.hovr.AAAAAA "" |
  plant "$other" sh -c 'cat > .seisme.commit'
refused "another user's marker in the working folder" \
  "gtmurve: .seisme.commit: $refusal_not_mine" gtmurve "${generator_arguments[@]/#./../user/store}"
undo_case

# Locks: another user's file, and links to a file of the user's and to one
# that does not exist yet.
plant "$other" touch .seisme.lock
refused "another user's file at the lock's name" \
  "gtmurve: ./.seisme.lock: verrou de uid $other dans un dossier partage (sticky) : execution refusee" \
  gtmurve "${generator_arguments[@]}"
undo_case
for target in ../user/words.txt ../user/new.txt; do
  plant "$other" ln -s "$target" .seisme.lock
  refused "another user's link to $target at the lock's name" \
    "gtmurve: ./.seisme.lock: lien de uid $other a la place du verrou : execution refusee" \
    gtmurve "${generator_arguments[@]}"
  undo_case
done
plant "$other" touch .page.html.lock
refused "another user's file at the page's lock" \
  "gtmurve: .page.html.lock: verrou de uid $other dans un dossier partage (sticky) : execution refusee" \
  gtmurve "${generator_arguments[@]}"
undo_case
plant "$other" touch .soil.solg5_inc.lock
refused "another user's file at the soil copy's lock" \
  "gtmurve: .soil.solg5_inc.lock: verrou de uid $other dans un dossier partage (sticky) : execution refusee" \
  gtmurve "${generator_arguments[@]}"
undo_case
plant "$other" ln -s ../user/words.txt .resultat.lock
refused "another user's link at ptmurve's lock" \
  "ptmurve: .resultat.lock: lien de uid $other a la place du verrou : execution refusee" \
  ptmurve "${postproc_arguments[@]}"
undo_case

# Links of the other user where the user's run writes, where the user has
# no file yet (the user's file put aside): outputs of both folders' kinds,
# fort.7 (opened plainly), the pages. Each leads to the user's own file.
for name in seisme.freq seisme.in seisme.hovr fort.7 page.html; do
  put_aside "$name"
  plant "$other" ln -s ../user/words.txt "$name"
  # fort.7 is written in place while the spectra are, before the hand-over
  # file and the page are opened.
  case "$name" in seisme.hovr | page.html) fort7_written_first ;; esac
  # The storage folder's outputs are named as the user gave them, once.
  shown="$name"
  [ "$name" = seisme.in ] && shown=./seisme.in known_message="gtmurve: ./seisme.in: $link_of_other (seisme.in)"
  refused "another user's link at $name" "gtmurve: $shown: $link_of_other" \
    gtmurve "${generator_arguments[@]}"
  undo_case
done
for name in resultat.01.t post.html; do
  put_aside "$name"
  plant "$other" ln -s ../user/words.txt "$name"
  # The page is staged once the loads' files are in place.
  [ "$name" = post.html ] &&
    knowingly ./shared/resultat.01.t "the load's file was put in place before the page was refused"
  refused "another user's link at $name" "ptmurve: $name: $link_of_other" \
    ptmurve "${postproc_arguments[@]}"
  undo_case
done
# A link to a link: the second one is the other user's.
put_aside seisme.freq
plant "$other" ln -s ../user/words.txt planted-link
plant "$user" ln -s planted-link seisme.freq
refused "the user's link to another user's link at seisme.freq" \
  "gtmurve: seisme.freq: $link_of_other (planted-link)" gtmurve "${generator_arguments[@]}"
rm -f "$shared/planted-link"
undo_case

# Files of the other user at the names of outputs: never opened for writing.
for name in seisme.hovr page.html; do
  put_aside "$name"
  plant "$other" sh -c 'echo "the other user s file" > "$1"' - "$name"
  fort7_written_first
  refused "another user's file at $name" \
    "gtmurve: $name: fichier de uid $other dans un dossier partage (sticky) : il n'est pas ecrit" \
    gtmurve "${generator_arguments[@]}"
  undo_case
done

# Links the user made, and links of the folder's owner, are followed: the
# files they lead to get a clean run's bytes.
for owner in "$user" 0; do
  as_user "$user" touch "$scratch/user/freq.txt"
  put_aside seisme.freq
  (cd "$shared" && ln -s ../user/freq.txt seisme.freq && chown -h "$owner:$owner" seisme.freq)
  status=0
  run_as "$user" gtmurve "${generator_arguments[@]}" || status=$?
  [ "$status" = 0 ] || fail "a link of uid $owner at seisme.freq: status $status: $(head -n 2 "$logs/err.txt")"
  cmp -s "$scratch/user/freq.txt" "$work/clean/seisme.freq" ||
    fail "a link of uid $owner at seisme.freq: the file it leads to is not a clean run's"
  [ -L "$shared/seisme.freq" ] || fail "a link of uid $owner at seisme.freq: the link is gone"
  undo_case
  echo "a link of uid $owner at seisme.freq: followed"
done

# A colleague's copy of the shared soil file: a run that writes no copy (no
# inclined waves) goes on; the copy is checked only where it is written.
plant "$other" sh -c 'echo "the other user s copy" > soil.solg5_inc'
status=0
run_as "$user" gtmurve "${generator_arguments[@]}" || status=$?
[ "$status" = 0 ] || fail "a colleague's soil copy, no inclined waves: status $status: $(head -n 1 "$logs/err.txt")"
[ "$(cat "$shared/soil.solg5_inc")" = "the other user s copy" ] ||
  fail "a colleague's soil copy, no inclined waves: the copy was touched"
rm -f "$shared/soil.solg5_inc"
undo_case
echo "a colleague's soil copy, no inclined waves: the run went on"

# A folder that a group shares (not sticky): a colleague's run waits for the
# user's, whose lock file the group may open, and then writes its files.
group=12100 group_folder="$scratch/group"
mkdir "$group_folder"
chown "root:$group" "$group_folder"
chmod 2770 "$group_folder"
as_member() { # uid command...: in the group's folder, files the group may write
  local uid="$1"
  shift
  (cd "$group_folder" &&
    setpriv --reuid="$uid" --regid="$uid" --groups="$group" sh -c 'umask 002; exec "$@"' - "$@")
}
for file in exchange.murve options.velk soil.solg5; do
  as_member "$user" cp "$example/$file" .
done
as_member "$user" mkfifo exchange.pipe
# The user's run holds its locks while it waits for its exchange file.
as_member "$user" "$scratch/bin/gtmurve" "${generator_arguments[@]/#exchange.murve/exchange.pipe}" \
  > /dev/null 2> "$logs/user.txt" &
first=$!
for _ in $(seq 400); do
  [ -e "$group_folder/.seisme.lock" ] && break
  sleep 0.005
done
lock_mode="$(stat -c '%a %g' "$group_folder/.seisme.lock")"
[ "$lock_mode" = "660 $group" ] || fail "a group's folder: the lock file's mode and group are $lock_mode"
as_member "$other" "$scratch/bin/gtmurve" "${generator_arguments[@]}" > /dev/null 2> "$logs/colleague.txt" &
second=$!
for _ in $(seq 400); do
  grep -q "attente de sa fin" "$logs/colleague.txt" && break
  sleep 0.005
done
cat "$example/exchange.murve" > "$group_folder/exchange.pipe"
wait "$first" || fail "a group's folder: the user's run: $(head -n 2 "$logs/user.txt")"
wait "$second" || fail "a group's folder: the colleague's run: $(head -n 2 "$logs/colleague.txt")"
[ "$(head -n 1 "$logs/colleague.txt")" = "gtmurve: .page.html.lock: une autre execution ecrit ces fichiers, attente de sa fin" ] ||
  fail "a group's folder: the colleague's run did not wait: $(head -n 2 "$logs/colleague.txt")"
for file in seisme.in seisme.mvol seisme.chp seisme.ext seisme.01.sign seisme.freq seisme.hovr page.html fort.7; do
  cmp -s "$group_folder/$file" "$work/clean/$file" || fail "a group's folder: $file is not a clean run's"
done
[ -z "$(hidden_files "$group_folder")" ] || fail "a group's folder: left $(hidden_files "$group_folder")"
echo "a group's folder: the colleague's run waited"

finish
