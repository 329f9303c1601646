#!/usr/bin/env bash
# The progress line as a person sees it, under a pseudo-terminal made by
# script(1): drawn in place on standard error, erased before the program's
# own output and at the end; nothing at all when standard error is not a
# terminal or when the run is short.
# Usage: progress_terminal.sh PROGRESS_DRIVER WORK_FOLDER
set -euo pipefail
driver=$1
work=$2
if ! command -v script > /dev/null; then
  echo "script (util-linux) is not installed" >&2
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# What a terminal shows, every byte visible.
show() { cat -v "$1" >&2; echo >&2; }
# Runs a command line under a pseudo-terminal; the typescript goes to $1.
on_terminal() {
  local screen=$1
  shift
  script -qec "$*" /dev/null < /dev/null > "$screen"
}

# About 3 MB of input, read in several blocks.
awk 'BEGIN { for (i = 0; i < 90000; ++i) print "une ligne de donnees du fichier lu" }' > input.txt
# The screen of a run with no progress line: the trace alone.
printf ' trace\r\n' > plain_screen

# Shown from the start: the stage, then the file with how far it is read,
# then the second stage with what it has written.
on_terminal screen.raw "'$driver' 0 input.txt output.txt"
grep -qaF $'\rlecture du fichier d\'essai\e[K' screen.raw || { show screen.raw; fail "the stage is not drawn"; }
grep -qaE $'\rlecture du fichier d\'essai : input.txt [0-9]+ %\e\\[K' screen.raw ||
  { show screen.raw; fail "the share of the input read is not drawn"; }
grep -qaE $'\rchargement 2 / 3 : output.txt [0-9]+ Mo ecrits\e\\[K' screen.raw ||
  { show screen.raw; fail "the output stage is not drawn"; }
# Erased before the trace, and at the end.
grep -qaF $'\r\e[K trace\r' screen.raw || { show screen.raw; fail "the line is not erased before the trace"; }
[ "$(tail -c 4 screen.raw | od -An -c | tr -d ' ')" = '\r033[K' ] ||
  { show screen.raw; fail "the line is not erased at the end"; }
# Each draw and erasure replaced by nothing, the screen is the plain one.
perl -0pe 's/\r[^\r\n\e]*\e\[K//g' screen.raw > screen.without_line
cmp -s screen.without_line plain_screen || { show screen.raw; fail "the line leaves something behind"; }

# A line longer than the terminal is wide is cut one column short of its
# width (a line that wrapped could not be erased in place), from the
# beginning of the file's name, so that how far it is read stays in view.
long_name=$(printf 'un_nom_de_fichier_%.0s' 1 2 3 4 5).txt
cp input.txt "$long_name"
on_terminal narrow.raw "stty cols 60 && '$driver' 0 '$long_name' output_narrow.txt"
perl -0ne 'my $longest = 0;
           while (/\r([^\r\n\e]*)\e\[K/g) { $longest = length($1) if length($1) > $longest }
           exit($longest == 59 ? 0 : 1)' narrow.raw || { show narrow.raw; fail "the line is not cut to the width"; }
grep -qaE $'\rlecture du fichier d\'essai : \\.\\.\\.[a-z_]*\\.txt [0-9]+ %\e\\[K' narrow.raw ||
  { show narrow.raw; fail "the share read is cut off a narrow line"; }

# A run shorter than its delay shows nothing.
on_terminal short.raw "'$driver' 10000 input.txt output_short.txt"
cmp -s short.raw plain_screen || { show short.raw; fail "a short run draws a line"; }

# Standard error not a terminal: not one byte more, whether standard output
# is a terminal or not.
on_terminal redirected.raw "'$driver' 0 input.txt output_redirected.txt 2> stderr_on_terminal.txt"
cmp -s redirected.raw plain_screen || { show redirected.raw; fail "output changes with standard error redirected"; }
"$driver" 0 input.txt output_script.txt > stdout.txt 2> stderr.txt
[ "$(cat stdout.txt)" = ' trace' ] || fail "standard output of a script is not the trace alone"
[ ! -s stderr.txt ] && [ ! -s stderr_on_terminal.txt ] || fail "something is written on a standard error that is not a terminal"
for written in output_narrow.txt output_short.txt output_redirected.txt output_script.txt; do
  cmp -s output.txt "$written" || fail "$written differs from the file written on a terminal"
done
