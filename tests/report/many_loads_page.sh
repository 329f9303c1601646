#!/bin/sh
# The page of a generated model of many loads (make_many_loads.py), for the
# browser check: twenty loads, a Latin-1 title, a load whose signal is zero.
#
# usage: many_loads_page.sh PYTHON MAKE_SCRIPT EXAMPLE_DIR GTMURVE CASE_DIR
set -eu
python=$1 make=$2 example=$3 gtmurve=$4 case=$5
rm -rf "$case"
"$python" "$make" "$example" "$case"
cd "$case"
SOURCE_DATE_EPOCH=1700000000 "$gtmurve" --report many-loads.html < gtmurve.answers \
  > gtmurve.out 2> gtmurve.err
[ -s many-loads.html ] || { echo "gtmurve wrote no page"; exit 1; }
echo "the page of twenty loads is $case/many-loads.html"
