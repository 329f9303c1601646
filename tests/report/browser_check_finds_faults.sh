#!/bin/sh
# The browser check names each fault of two faulty pages and fails: a check
# that passed them would pass anything. Skipped (77) as the check is.
#
# usage: browser_check_finds_faults.sh PYTHON CHECK_SCRIPT OUTPUT_FOLDER PAGES_FOLDER
python=$1
check=$2
output=$3
pages=$4
found=$("$python" "$check" "$output" "$pages/faults_of_layout.html" "$pages/blank.html")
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
  'blank.html: the screenshot' ; do
  if ! printf '%s\n' "$found" | grep -qF -- "$fault"; then
    echo "not named: $fault"
    missing=1
  fi
done
printf '%s\n' "$found" | grep -q 'blank.png is blank: a single colour' || { echo "not named: a blank screenshot"; missing=1; }
exit $missing
