#!/usr/bin/env bash
# Runs one shipped example twice, in two fresh copies: once through the
# dialogue (answers on standard input), once with the same answers given as
# options (standard input empty), and checks that both runs give the same
# files, byte for byte, the same standard error, the same exit statuses, and
# the same standard output once the dialogue's questions are taken off it:
#
#   run_with_options.sh EXAMPLE_DIR GTMURVE PTMURVE WORK_DIR
set -uo pipefail
example="$1" gtmurve="$2" ptmurve="$3" work="$4"
name="$(basename "$example")"

fail() {
  echo "example $name with options: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/logs"
for way in dialogue options; do
  mkdir "$work/$way"
  cp "$example"/* "$work/$way"/
  rm -f "$work/$way/README.md" "$work/$way/make_example.py"
done

mapfile -t generator_answers < "$example/gtmurve.answers"
mapfile -t postproc_answers < "$example/ptmurve.answers"

# The same answers as options, in the several spellings the options accept.
generator_options=(--exchange "${generator_answers[0]}" -n "${generator_answers[1]}"
                   --dir="${generator_answers[2]}" -o "${generator_answers[3]}")
soil="${generator_answers[5]}"
if [ "${generator_answers[4]:0:1}" = o ]; then
  generator_options=(--impedance="${generator_answers[5]}" "${generator_answers[6]}"
                     "${generator_options[@]}")
  soil="${generator_answers[7]}"
fi
generator_options+=(-s "$soil")
postproc_options=(-o "${postproc_answers[0]}" --name="${postproc_answers[1]}")

questions_gtmurve=' fichier entree murve
 nom generique des fichiers VELK
  base de stockage 
 nom du fichier options de VELK
 est-ce un calcul des impedances ? (o/n)
 nom du fichier de donnees du sol'
questions_ptmurve=' fichier de sortie murve
 nom generique des fichiers VELK'

run() { # WAY PROGRAM BINARY ARGUMENTS... < INPUT
  local way="$1" program="$2" binary="$3"
  shift 3
  local status=0
  (cd "$work/$way" && "$binary" "$@" > "$work/logs/$way.$program.out" \
                                     2> "$work/logs/$way.$program.err") || status=$?
  echo "$status" > "$work/logs/$way.$program.status"
}

run dialogue gtmurve "$gtmurve" < "$example/gtmurve.answers"
run options gtmurve "$gtmurve" "${generator_options[@]}" < /dev/null
run dialogue ptmurve "$ptmurve" < "$example/ptmurve.answers"
run options ptmurve "$ptmurve" "${postproc_options[@]}" < /dev/null

cd "$work/logs"
for program in gtmurve ptmurve; do
  [ "$(cat "dialogue.$program.status")" = 0 ] || fail "$program through the dialogue did not end normally"
  cmp -s "dialogue.$program.status" "options.$program.status" || fail "$program: exit statuses differ"
  cmp -s "dialogue.$program.err" "options.$program.err" || fail "$program: standard errors differ"
  questions_name="questions_$program"
  count="$(printf '%s\n' "${!questions_name}" | wc -l)"
  head -n "$count" "dialogue.$program.out" | diff -u <(printf '%s\n' "${!questions_name}") - \
    || fail "$program: the dialogue's output does not begin with its questions"
  tail -n +"$((count + 1))" "dialogue.$program.out" | diff -u - "options.$program.out" \
    || fail "$program: standard output with options is not the dialogue's less its questions"
done
diff -r "$work/dialogue" "$work/options" || fail "the files written differ"
echo "example $name with options: same files, traces, messages and statuses as the dialogue"
