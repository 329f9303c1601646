#!/usr/bin/env bash
# Disassembles object files and fails on any fused multiply-add or
# multiply-subtract instruction, x86-64 or Arm (scalar, Advanced SIMD and
# SVE forms, complex ones included): the arithmetic of the transform, the
# tables and the signals must round each product on its own, on every
# processor and whatever the vectoriser makes of a loop.
#
#   no_fused_instructions.sh OBJDUMP OBJECT...
#
# Lists each fused instruction found with its object and function.
set -uo pipefail
objdump=$1
shift
if [ "$#" -eq 0 ]; then
  echo "no_fused_instructions.sh: no object file to look at" >&2
  exit 2
fi
# x86-64: vfmadd132sd, vfnmsub231pd, vfmaddsub213pd, ...; FMA4's vfmaddsd too.
# Arm: fmadd, fmsub, fnmadd, fnmsub, fmla, fmls, fcmla, and SVE's fmad, fmsb,
# fnmla, fnmls, fnmad, fnmsb, bfmla.
fused='^(vfn?m(add|sub)[a-z0-9]*|vfmaddsub[a-z0-9]*|vfmsubadd[a-z0-9]*|fn?madd|fn?msub|fn?mla|fn?mls|fcmla|fn?mad|fn?msb|bfmla[bt]?)$'
found=0
checked=0
for object in "$@"; do
  listing=$("$objdump" -d --no-show-raw-insn "$object") || {
    echo "no_fused_instructions.sh: $objdump cannot read $object" >&2
    exit 2
  }
  checked=$((checked + 1))
  hits=$(printf '%s\n' "$listing" | awk -v fused="$fused" '
    /^[0-9a-f]+ <.*>:$/ { function_name = substr($2, 2, length($2) - 3) }
    /^ +[0-9a-f]+:\t/ {
      split($0, fields, "\t")
      split(fields[2], words, " ")
      if (words[1] ~ fused) { print function_name ": " fields[2] }
    }')
  if [ -n "$hits" ]; then
    found=1
    printf '%s:\n%s\n' "$object" "$hits" | head -n 20
  fi
done
if [ "$found" -ne 0 ]; then
  echo "no_fused_instructions.sh: fused instructions in the arithmetic above" >&2
  exit 1
fi
echo "no fused instruction in $checked object files"
