#!/usr/bin/env bash
# Opens the pages that the example runs with --report left (report_pages.sh)
# in a headless browser, through the report library's page check:
#
#   report_pages_in_browser.sh CHECK_SCRIPT OUTPUT_DIR PAGE_DIR...
#
# The check takes a folder for its screenshots and the HTML files; it exits
# with 77 where no browser is installed, and so does this script when the
# check itself is not there.
set -uo pipefail
check="$1" output="$2"
shift 2

if [ ! -f "$check" ]; then
  echo "no page check at $check: skipped" >&2
  exit 77
fi
# The check wants plots on every page it opens; a run without signals or
# responses (an impedance run) has a page of tables only, which report_pages.sh
# has checked.
pages=()
for folder in "$@"; do
  for page in "$folder"/*.html; do
    [ -e "$page" ] && grep -q '<svg' "$page" && pages+=("$page")
  done
done
if [ "${#pages[@]}" -eq 0 ]; then
  echo "no page to check in $*" >&2
  exit 1
fi
rm -rf "$output"
mkdir -p "$output"
exec /usr/bin/python3 "$check" "$output" "${pages[@]}"
