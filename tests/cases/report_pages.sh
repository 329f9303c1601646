#!/usr/bin/env bash
# The pages of one shipped example, in fresh copies under WORK_DIR:
#
#   report_pages.sh EXAMPLE_DIR GTMURVE PTMURVE WORK_DIR
#
# - plain: both programs through the dialogue, without --report;
# - dialogue: the same with --report alone, which keeps the dialogue: the
#   same standard output (questions included), standard error, statuses and
#   files, byte for byte, plus one page from each program;
# - options: the answers as options with --report: the same files and pages
#   but for the command line they record (SOURCE_DATE_EPOCH gives the date);
# - every digest a page gives is that of sha256sum, with the file's size;
# - each page is one self-contained HTML file: no script, nothing fetched,
#   no file beside it;
# - a ptmurve run that stops on a result file cut short leaves no page and
#   no temporary, and the loads before it as they were put in place;
#   a gtmurve run that stops leaves no page either.
# The pages are left in WORK_DIR/pages for a look in a browser.
set -uo pipefail
example="$1" gtmurve="$2" ptmurve="$3" work="$4"
name="$(basename "$example")"

fail() {
  echo "example $name with --report: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work/logs" "$work/pages"
for way in plain dialogue options stopped; do
  mkdir "$work/$way"
  cp "$example"/* "$work/$way"/
  rm -f "$work/$way/README.md" "$work/$way/make_example.py"
done

mapfile -t generator_answers < "$example/gtmurve.answers"
mapfile -t postproc_answers < "$example/ptmurve.answers"
generator_options=(-e "${generator_answers[0]}" -n "${generator_answers[1]}"
                   -d "${generator_answers[2]}" -o "${generator_answers[3]}")
soil="${generator_answers[5]}"
if [ "${generator_answers[4]:0:1}" = o ]; then
  generator_options+=(-i "${generator_answers[5]}" "${generator_answers[6]}")
  soil="${generator_answers[7]}"
fi
generator_options+=(-s "$soil")
postproc_options=(-o "${postproc_answers[0]}" -n "${postproc_answers[1]}")

run() { # WAY PROGRAM BINARY ARGUMENTS... < INPUT
  local way="$1" program="$2" binary="$3"
  shift 3
  local status=0
  (cd "$work/$way" && "$binary" "$@" > "$work/logs/$way.$program.out" \
                                     2> "$work/logs/$way.$program.err") || status=$?
  echo "$status" > "$work/logs/$way.$program.status"
}

run plain gtmurve "$gtmurve" < "$example/gtmurve.answers"
run plain ptmurve "$ptmurve" < "$example/ptmurve.answers"
# The pages' date, so that two runs give the same page.
export SOURCE_DATE_EPOCH=1700000000
run dialogue gtmurve "$gtmurve" --report gtmurve.html < "$example/gtmurve.answers"
run dialogue ptmurve "$ptmurve" --report=ptmurve.html < "$example/ptmurve.answers"
run options gtmurve "$gtmurve" "${generator_options[@]}" -r gtmurve.html < /dev/null
run options ptmurve "$ptmurve" --report ptmurve.html "${postproc_options[@]}" < /dev/null

for program in gtmurve ptmurve; do
  for part in status out err; do
    cmp -s "$work/logs/plain.$program.$part" "$work/logs/dialogue.$program.$part" \
      || fail "$program: its $part with --report alone differs from the run without it"
  done
  [ "$(cat "$work/logs/plain.$program.status")" = 0 ] || fail "$program did not end normally"
  [ "$(cat "$work/logs/options.$program.status")" = 0 ] \
    || fail "$program with the answers as options did not end normally"
done
for way in dialogue options; do
  diff -r -x gtmurve.html -x ptmurve.html "$work/plain" "$work/$way" \
    || fail "the files written with --report ($way) differ from those without it"
done
[ ! -e "$work/plain/gtmurve.html" ] && [ ! -e "$work/plain/ptmurve.html" ] \
  || fail "a run without --report wrote a page"

# A page: one HTML document that shows its plots inline and needs nothing
# else: no script, no link to a file or a site, no object or image from
# outside.
check_page() { # FILE PLOTS_EXPECTED
  local page="$1"
  [ -s "$page" ] || fail "no page $page"
  head -c 15 "$page" | grep -qi '^<!DOCTYPE html' || fail "$page does not begin as an HTML page"
  grep -qi '</html>' "$page" || fail "$page has no end"
  if grep -Eqi '<script|<link|<img|<iframe|<object|<embed|@import' "$page"; then
    fail "$page holds a script or an outside resource"
  fi
  if grep -Eqi "(src|href)[[:space:]]*=[[:space:]]*[\"']?[^\"'#[:space:]>]" "$page"; then
    fail "$page points to another file or a site"
  fi
  if grep -Eqi "url\([\"']?[^\"'#)]" "$page"; then
    fail "$page takes a style from another file"
  fi
  if [ "$2" = yes ]; then
    grep -q '<svg' "$page" || fail "$page has no plot"
  fi
}
signals=no
compgen -G "$work/plain/*.sign" > /dev/null && signals=yes
responses=no
compgen -G "$work/plain/${postproc_answers[0]}.*" > /dev/null && responses=yes
for way in dialogue options; do
  check_page "$work/$way/gtmurve.html" "$signals"
  check_page "$work/$way/ptmurve.html" "$responses"
done
# The same run gives the same page, through the dialogue or the options,
# but for the command line it records.
without_command_line() { grep -v '^<tr><th>ligne de commande</th>' "$1"; }
for page in gtmurve.html ptmurve.html; do
  cmp -s <(without_command_line "$work/dialogue/$page") \
         <(without_command_line "$work/options/$page") \
    || fail "$page differs between the dialogue and the options"
  grep -q '^<tr><th>date (UTC)</th><td>2023-11-14T22:13:20Z</td></tr>$' "$work/dialogue/$page" \
    || fail "$page does not give the date of SOURCE_DATE_EPOCH"
  grep -qF "<tr><th>ligne de commande</th><td>${page%.html} --report" "$work/dialogue/$page" \
    || fail "$page does not give its command line"
  cp "$work/options/$page" "$work/pages/$name-$page"
done
# Each file of a page's record: its size and digest as the system tells them.
for page in gtmurve.html ptmurve.html; do
  rows=0
  while IFS=$'\t' read -r file size digest; do
    rows=$((rows + 1))
    [ -f "$work/options/$file" ] || fail "$page names $file, which is not there"
    [ "$(stat -c %s "$work/options/$file")" = "$size" ] || fail "$page: the size of $file is wrong"
    [ "$(sha256sum < "$work/options/$file" | cut -d' ' -f1)" = "$digest" ] \
      || fail "$page: the digest of $file is not that of sha256sum"
  done < <(sed -n 's|^<tr><td>\([^<]*\)</td><td class="number">\([0-9]*\)</td><td class="digest">\([0-9a-f]\{64\}\)</td></tr>$|\1\t\2\t\3|p' \
             "$work/options/$page")
  [ "$rows" -gt 0 ] || fail "$page records no file"
  ! grep -q '<td class="digest">illisible</td>' "$work/options/$page" \
    || fail "$page could not digest a file"
done

# A run that stops leaves no page. ptmurve: the result files of the last
# section cut short, so that the run stops at its last load, after the
# loads before it are in place.
(cd "$work/stopped" && "$gtmurve" < gtmurve.answers > /dev/null 2>&1) \
  || fail "gtmurve did not end normally"
last_section="$(cd "$work/stopped" &&
  find . -maxdepth 1 -type f -name "${generator_answers[1]}.[0-9][0-9].*" \
    \( -name '*.mvfd*' -o -name '*.csol*' -o -name '*.frc*' \) -printf '%f\n' |
  sed -n 's/^.*\.\([0-9][0-9]\)\..*$/\1/p' | sort | tail -n 1)"
if [ -n "$last_section" ]; then
  for file in "$work/stopped/${generator_answers[1]}.$last_section".*; do
    case "$file" in
      *.mvfd* | *.csol* | *.frc*) : > "$file" ;;
    esac
  done
  status=0
  (cd "$work/stopped" && "$ptmurve" -r ptmurve.html "${postproc_options[@]}" \
     > "$work/logs/stopped.ptmurve.out" 2> "$work/logs/stopped.ptmurve.err") || status=$?
  [ "$status" -ne 0 ] || fail "ptmurve did not stop on a result file cut short"
  [ ! -e "$work/stopped/ptmurve.html" ] || fail "a stopped ptmurve run left a page"
  leftovers="$(find "$work/stopped" -mindepth 1 -name '.*' ! -name '*.lock' -print)"
  [ -z "$leftovers" ] || fail "a stopped ptmurve run left temporaries: $leftovers"
  for output in "$work/stopped/${postproc_answers[0]}".*; do
    [ -e "$output" ] || continue
    cmp -s "$output" "$work/plain/$(basename "$output")" \
      || fail "$(basename "$output"), of a load before the stop, differs from the full run's"
  done
fi
status=0
(cd "$work/stopped" && "$gtmurve" -r gtmurve.html -e missing.murve "${generator_options[@]:2}" \
   > /dev/null 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "gtmurve did not stop on a missing exchange file"
[ ! -e "$work/stopped/gtmurve.html" ] || fail "a stopped gtmurve run left a page"

echo "example $name with --report: the same run and files, plus two self-contained pages"
