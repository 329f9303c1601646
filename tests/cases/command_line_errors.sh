#!/usr/bin/env bash
# The command-line mistakes of both programs, run in a copy of the seismic-time
# example that already holds a run's files:
#
#   command_line_errors.sh EXAMPLE_DIR GTMURVE PTMURVE WORK_DIR
#
# Each mistake must give exactly one line on standard error, nothing on
# standard output, exit status 1, and leave the folder as it was: no file
# created, changed or removed. A name that fits its option but not the fixed
# names derived from it is refused by the run as the dialogue's answer is:
# same messages, same status.
set -uo pipefail
example="$1" gtmurve="$2" ptmurve="$3" work="$4"

failures=0
fail() {
  echo "$*" >&2
  failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work/folder" "$work/logs"
cp "$example"/* "$work/folder"/
cd "$work/folder"
"$gtmurve" < gtmurve.answers > /dev/null || { echo "the example's own run failed" >&2; exit 1; }

snapshot() { find . -printf '%p %y %s %T@\n' | sort; find . -type f -exec md5sum {} + | sort; }

# refused PROGRAM "EXPECTED LINE" ARGUMENTS...
refused() {
  local program="$1" expected="$2"
  shift 2
  local binary="$gtmurve"
  [ "$program" = ptmurve ] && binary="$ptmurve"
  local before status=0
  before="$(snapshot)"
  "$binary" "$@" < /dev/null > ../logs/out 2> ../logs/err || status=$?
  local case_name="$program $*"
  [ "$status" -eq 1 ] || fail "$case_name: exit status $status, not 1"
  [ -s ../logs/out ] && fail "$case_name: wrote on standard output"
  [ "$(cat ../logs/err)" = "$expected" ] \
    || fail "$case_name: standard error is '$(cat ../logs/err)', not '$expected'"
  [ "$(wc -l < ../logs/err)" -eq 1 ] || fail "$case_name: not one line on standard error"
  [ "$(snapshot)" = "$before" ] || fail "$case_name: the folder changed"
}

long_name="$(printf 'n%.0s' {1..70})"
longer_name="$(printf 'r%.0s' {1..81})"
help_g="(gtmurve --help pour l'aide)"
help_p="(ptmurve --help pour l'aide)"
all=(-e exchange.murve -n seisme -d . -o options.velk -s soil.solg5)

refused gtmurve "gtmurve: option inconnue : --frequence $help_g" "${all[@]}" --frequence=3
refused gtmurve "gtmurve: option inconnue : -x $help_g" -x "${all[@]}"
refused gtmurve "gtmurve: valeur manquante pour --soil $help_g" -e exchange.murve -n seisme -d . -o options.velk -s
refused gtmurve "gtmurve: option manquante : --soil $help_g" -e exchange.murve -n seisme -d . -o options.velk
refused gtmurve "gtmurve: option manquante : --exchange $help_g" --name=seisme -d . -o options.velk -s soil.solg5
refused gtmurve "gtmurve: valeur manquante pour --impedance (2 valeurs attendues) $help_g" "${all[@]}" -i imped.imp
refused gtmurve "gtmurve: valeur manquante pour --impedance (2 valeurs attendues) $help_g" --impedance=imped.imp -s soil.solg5
refused gtmurve "gtmurve: argument en trop : soil.solg5 $help_g" "${all[@]}" soil.solg5
refused gtmurve "gtmurve: argument en trop : -n $help_g" "${all[@]}" -- -n
refused gtmurve "gtmurve: option donnee deux fois : --name $help_g" "${all[@]}" --name seisme
refused gtmurve "gtmurve: l'option --help ne prend pas de valeur $help_g" --help=oui
# Each value is taken whole: what the files would cut or could not hold is refused.
refused gtmurve "gtmurve: blanc interdit dans la valeur de --name : 'seisme b' $help_g" -e exchange.murve -n 'seisme b' -d . -o options.velk -s soil.solg5
refused gtmurve "gtmurve: blanc interdit dans la valeur de --dir : 'a b' $help_g" -e exchange.murve -n seisme -d 'a b' -o options.velk -s soil.solg5
refused gtmurve "gtmurve: blanc interdit dans la valeur de --exchange : 'exchange.murve ' $help_g" -e 'exchange.murve ' -n seisme -d . -o options.velk -s soil.solg5
refused gtmurve "gtmurve: valeur trop longue pour --name (69 caracteres au plus) : $long_name $help_g" -e exchange.murve -n "$long_name" -d . -o options.velk -s soil.solg5
refused gtmurve "gtmurve: valeur trop longue pour --impedance (80 caracteres au plus) : $longer_name $help_g" "${all[@]}" -i imped.imp "$longer_name"
# A page needs a file name, not a folder; alone or with the answers.
refused gtmurve "gtmurve: nom de fichier vide pour --report $help_g" "${all[@]}" --report ''
refused gtmurve "gtmurve: --report nomme un dossier : . $help_g" --report .
refused ptmurve "ptmurve: nom de fichier vide pour --report $help_p" --report= -o resultat -n seisme
refused ptmurve "ptmurve: --report nomme un dossier : .. $help_p" -o resultat -n seisme -r ..
refused ptmurve "ptmurve: dossier introuvable pour --report : pages/p.html $help_p" -r pages/p.html
refused gtmurve "gtmurve: dossier introuvable pour --report : exchange.murve/p.html $help_g" "${all[@]}" -r exchange.murve/p.html
refused ptmurve "ptmurve: option manquante : --name $help_p" -r page.html -o resultat
refused ptmurve "ptmurve: option inconnue : --sortie $help_p" --sortie resultat -n seisme
refused ptmurve "ptmurve: option manquante : --name $help_p" -o resultat
refused ptmurve "ptmurve: valeur manquante pour --name $help_p" -o resultat --name
refused ptmurve "ptmurve: argument en trop : seisme $help_p" -o resultat seisme
refused ptmurve "ptmurve: blanc interdit dans la valeur de --output : 'resultat b' $help_p" -o 'resultat b' -n seisme
refused ptmurve "ptmurve: valeur trop longue pour --output (80 caracteres au plus) : $longer_name $help_p" -o "$longer_name" -n seisme

# same_as_dialogue PROGRAM "ANSWERS" ARGUMENTS...: a value that fits its option
# but not the names made from it.
same_as_dialogue() {
  local program="$1" answers="$2"
  shift 2
  local binary="$gtmurve" questions=6
  [ "$program" = ptmurve ] && binary="$ptmurve" questions=2
  local dialogue_status=0 options_status=0
  printf '%s\n' "$answers" | "$binary" > ../logs/dialogue.out 2> ../logs/dialogue.err || dialogue_status=$?
  "$binary" "$@" < /dev/null > ../logs/options.out 2> ../logs/options.err || options_status=$?
  local case_name="$program $*"
  [ "$dialogue_status" -eq 1 ] || fail "$case_name: the dialogue ended with status $dialogue_status, not 1"
  [ "$options_status" -eq "$dialogue_status" ] || fail "$case_name: status $options_status, not $dialogue_status"
  cmp -s ../logs/dialogue.err ../logs/options.err || fail "$case_name: standard error differs from the dialogue's"
  tail -n +"$((questions + 1))" ../logs/dialogue.out | cmp -s - ../logs/options.out \
    || fail "$case_name: standard output differs from the dialogue's less its questions"
}

derived_too_long="$(printf 'g%.0s' {1..66})"
same_as_dialogue gtmurve "exchange.murve
$derived_too_long
.
options.velk
non
soil.solg5" -e exchange.murve -n "$derived_too_long" -d . -o options.velk -s soil.solg5
output_too_long="$(printf 'o%.0s' {1..78})"
same_as_dialogue ptmurve "$output_too_long
seisme" -o "$output_too_long" -n seisme

[ "$failures" -eq 0 ] || exit 1
echo "command-line mistakes: one line each, status 1, folder untouched"
