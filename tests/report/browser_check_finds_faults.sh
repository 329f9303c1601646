#!/bin/sh
# The browser check names each fault of three faulty pages and fails: a check
# that passed them would pass anything. Skipped (77) as the check is.
#
# usage: browser_check_finds_faults.sh PYTHON CHECK_SCRIPT OUTPUT_FOLDER PAGES_FOLDER
python=$1
check=$2
output=$3
pages=$4
found=$("$python" "$check" "$output" "$pages/faults_of_layout.html" "$pages/blank.html" \
        "$pages/faults_of_reading.html")
status=$?
printf '%s\n' "$found"
if [ "$status" -eq 77 ]; then
  exit 77
fi
if [ "$status" -ne 1 ]; then
  echo "the check ended with status $status, not 1"
  exit 1
fi
missing=0
for fault in \
  'faults_of_layout.html: plot 1 "collapsed" is laid out 0 x 0' \
  'faults_of_layout.html: plot 2 "without lines" has no line' \
  'faults_of_layout.html: plot 3 "without legend" has no legend' \
  'faults_of_layout.html: the page is 3008 px wide' \
  'faults_of_layout.html: the browser logs: ' \
  'blank.html: no plot on the page' \
  'blank.html: the screenshot' \
  'faults_of_reading.html: plot 1 "vague and on the floor": its ordinate does not name its quantity ("Valeur")' \
  'faults_of_reading.html: plot 1 "vague and on the floor": a line runs along the floor of its logarithmic axis' \
  'faults_of_reading.html: plot 1 "vague and on the floor": the y tick labels mix plain numbers and powers of ten' \
  'faults_of_reading.html: plot 2 "Chargement 1 : amplitude des spectres": a spectrum without its band' \
  'faults_of_reading.html: plot 2 "Chargement 1 : amplitude des spectres": the legend entry "01 point de sol 1 sans type, un nom trop lon' \
  'faults_of_reading.html: plot 2 "Chargement 1 : amplitude des spectres": the legend entries ' \
  'faults_of_reading.html: plot 3 "Chargement 2 : amplitude des spectres": the band runs from 100 to 200 px' \
  'faults_of_reading.html: the plots of "amplitude du spectre" mix linear and logarithmic axes' \
  'faults_of_reading.html: the table of contents links to [], not to the 2 loads' \
  'faults_of_reading.html: the record gives blank.html 9 bytes' \
  "faults_of_reading.html: the record's SHA-256 of blank.html is not that of the file" \
  'faults_of_reading.html: the page is not valid UTF-8' ; do
  if ! printf '%s\n' "$found" | grep -qF -- "$fault"; then
    echo "not named: $fault"
    missing=1
  fi
done
printf '%s\n' "$found" | grep -q 'blank.png is blank: a single colour' || { echo "not named: a blank screenshot"; missing=1; }
exit $missing
