#!/bin/sh
# A literal layout is checked while the code compiles: each well-formed line
# below compiles and each malformed one is refused, for the reason the grammar
# gives (so a refusal for any other cause, a missing header say, fails here).
# usage: layout_literal_check.sh COMPILER INCLUDE_DIRECTORY SCRATCH_DIRECTORY
compiler=$1
include=$2
scratch=$3
mkdir -p "$scratch" || exit 1
status=0

# compile NAME DECLARATION: compiles one declaration; the output in NAME.log
compile() {
  printf '#include "layout.h"\nnamespace ssi {\nvoid f() { %s }\n}\n' "$2" > "$scratch/$1.cpp"
  "$compiler" -std=c++20 -fsyntax-only -I"$include" "$scratch/$1.cpp" > "$scratch/$1.log" 2>&1
}

# well_formed NAME DECLARATION
well_formed() {
  if ! compile "$1" "$2"; then
    echo "FAIL: $2 does not compile:"
    cat "$scratch/$1.log"
    status=1
  fi
}

# malformed NAME REASON DECLARATION
malformed() {
  if compile "$1" "$3"; then
    echo "FAIL: $3 compiles"
    status=1
  elif ! grep -q "$2" "$scratch/$1.log"; then
    echo "FAIL: $3 is refused, but not for '$2':"
    cat "$scratch/$1.log"
    status=1
  fi
}

well_formed accepted 'static const Layout a{"(6(1X,1pe12.5))"}; static const Layout b{"(I5,'"'it''s'"')"_layout};'
malformed unknown_descriptor "unknown descriptor" 'static const Layout a{"(I5,Q3)"};'
malformed scaled_fixed "F after a non-zero scale factor" 'static const Layout a{"(1P,F5.2)"_layout};'
exit $status
