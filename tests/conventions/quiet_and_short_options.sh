#!/usr/bin/env bash
# The conventions of command-line tools in both programs: -h and -V are
# --help and --version; --help lists every exit status; -q/--quiet writes
# the same files, with the same status, as a run without it, and nothing on
# standard output or error, with the answers on standard input or as
# options; a refusal and a stop say the same with it as without it.
#
#   quiet_and_short_options.sh EXAMPLES_DIR GTMURVE PTMURVE WORK_DIR
set -uo pipefail
examples="$1" gtmurve="$2" ptmurve="$3" work="$4"

rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for binary in "$gtmurve" "$ptmurve"; do
  program="$(basename "$binary")"
  "$binary" --help > "$work/help" 2>&1 < /dev/null
  "$binary" -h > "$work/h" 2>&1 < /dev/null || fail "$program -h: status $?"
  cmp -s "$work/help" "$work/h" || fail "$program -h is not --help"
  "$binary" --version > "$work/version" 2>&1 < /dev/null
  "$binary" -V > "$work/V" 2>&1 < /dev/null || fail "$program -V: status $?"
  cmp -s "$work/version" "$work/V" || fail "$program -V is not --version"
  for status in 0 1 2 129 130 143; do
    grep -Eq "^  $status " "$work/help" || fail "$program --help does not list status $status"
  done
  "$binary" --quiet=oui > /dev/null 2> "$work/err" < /dev/null
  status=$?
  [ "$status" -eq 1 ] || fail "$program --quiet=oui: status $status, not 1"
  grep -q "l'option --quiet ne prend pas de valeur" "$work/err" ||
    fail "$program --quiet=oui: '$(cat "$work/err")'"
done

# Runs gtmurve then ptmurve in a fresh copy of an example, with the extra
# arguments given; standard output and error of each go beside the copy.
run_example() { # EXAMPLE COPY WAY [ARGUMENTS...]
  local example="$1" copy="$2" way="$3"
  shift 3
  rm -rf "$copy"
  cp -r "$example" "$copy"
  (
    cd "$copy" || exit 99
    if [ "$way" = dialogue ]; then
      "$gtmurve" "$@" < gtmurve.answers > ../"$(basename "$copy")".gtmurve.out 2> ../"$(basename "$copy")".gtmurve.err
      echo $? > ../"$(basename "$copy")".gtmurve.status
      "$ptmurve" "$@" < ptmurve.answers > ../"$(basename "$copy")".ptmurve.out 2> ../"$(basename "$copy")".ptmurve.err
      echo $? > ../"$(basename "$copy")".ptmurve.status
    else
      mapfile -t answers < gtmurve.answers
      local arguments=(--exchange "${answers[0]}" --name "${answers[1]}" --dir "${answers[2]}"
                       --options "${answers[3]}")
      local next=5
      if [ "${answers[4]:0:1}" = o ]; then
        arguments+=(--impedance "${answers[5]}" "${answers[6]}")
        next=7
      fi
      arguments+=(--soil "${answers[$next]}")
      "$gtmurve" "${arguments[@]}" "$@" < /dev/null > ../"$(basename "$copy")".gtmurve.out 2> ../"$(basename "$copy")".gtmurve.err
      echo $? > ../"$(basename "$copy")".gtmurve.status
      mapfile -t answers < ptmurve.answers
      "$ptmurve" --output "${answers[0]}" --name "${answers[1]}" "$@" < /dev/null > ../"$(basename "$copy")".ptmurve.out 2> ../"$(basename "$copy")".ptmurve.err
      echo $? > ../"$(basename "$copy")".ptmurve.status
    fi
  )
}

for example in "$examples"/*/; do
  [ -f "$example/gtmurve.answers" ] || continue
  name="$(basename "$example")"
  for way in dialogue options; do
    for quiet in -q --quiet; do
      plain="$work/$name-$way"
      silent="$work/$name-$way$quiet"
      run_example "$example" "$plain" "$way"
      run_example "$example" "$silent" "$way" "$quiet"
      diff -r "$plain" "$silent" > /dev/null || fail "$name ($way, $quiet): files differ"
      for program in gtmurve ptmurve; do
        cmp -s "$plain.$program.status" "$silent.$program.status" ||
          fail "$name ($way, $quiet): $program status differs"
        [ -s "$silent.$program.out" ] && fail "$name ($way, $quiet): $program wrote on standard output"
        [ -s "$silent.$program.err" ] && fail "$name ($way, $quiet): $program wrote on standard error"
      done
      [ -s "$plain.gtmurve.out" ] || fail "$name ($way): gtmurve wrote no trace without $quiet"
    done
  done
done

# A refusal (an unknown keyword in the options file) and a stop (a missing
# exchange file) write with --quiet what they write without it.
example="$examples/seismic-time"
for spoil in unknown-keyword missing-exchange; do
  for quiet in "" --quiet; do
    copy="$work/$spoil$quiet"
    rm -rf "$copy"
    cp -r "$example" "$copy"
    case "$spoil" in
    unknown-keyword) printf 'XYZW\n' >> "$copy/options.velk" ;;
    missing-exchange) rm "$copy/exchange.murve" ;;
    esac
    (cd "$copy" && "$gtmurve" $quiet < gtmurve.answers > ../"$spoil$quiet".out 2> ../"$spoil$quiet".err
     echo $? > ../"$spoil$quiet".status)
  done
  [ "$(cat "$work/$spoil.status")" -ne 0 ] || fail "$spoil: the run did not stop"
  cmp -s "$work/$spoil.status" "$work/$spoil--quiet.status" || fail "$spoil: status differs with --quiet"
  cmp -s "$work/$spoil.err" "$work/$spoil--quiet.err" || fail "$spoil: standard error differs with --quiet"
  # Without --quiet the questions and traces come first; what the stop says ends both.
  tail -c "$(wc -c < "$work/$spoil--quiet.out")" "$work/$spoil.out" | cmp -s - "$work/$spoil--quiet.out" ||
    fail "$spoil: the stop's own lines differ with --quiet"
done
[ -s "$work/unknown-keyword--quiet.out" ] ||
  fail "unknown-keyword: the refusal's lines are missing with --quiet"

[ "$failures" -eq 0 ] || exit 1
echo "-h, -V, the statuses in --help and --quiet: as expected"
