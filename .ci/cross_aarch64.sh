#!/usr/bin/env bash
# CI: the same bytes on another processor. Cross-builds both programs for
# 64-bit Arm with Debian's cross compiler (cmake/aarch64-linux-gnu.cmake),
# once for the baseline processor and once for an SVE one (Neoverse V1),
# checks that the arithmetic of the outputs holds no fused instruction in
# either, then runs every shipped example under qemu-aarch64 (the SVE build
# under "-cpu max") and compares every file, stream and exit status with the
# native release build's, byte for byte (bench/compare_builds.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

cmake --preset release > /dev/null
cmake --build build/release -j "$jobs" --target gtmurve ptmurve > /dev/null

# build/FOLDER for the processor that FLAGS name, and beside it FOLDER-run,
# whose generator/gtmurve and postproc/ptmurve run that build's programs under
# qemu-aarch64 with OPTIONS.
cross_build() { # folder flags qemu-options...
  local folder=$1 flags=$2
  shift 2
  cmake -S . -B "build/$folder" --toolchain "$root/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DSSI_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS="-Wno-psabi $flags" > /dev/null
  cmake --build "build/$folder" -j "$jobs" --target gtmurve ptmurve > /dev/null
  mapfile -t objects < <(find "build/$folder/fft" "build/$folder/common/records" \
    "build/$folder/generator" "build/$folder/postproc" -name '*.o' -path '*/ssi_*')
  bash tests/cases/no_fused_instructions.sh aarch64-linux-gnu-objdump "${objects[@]}"
  local program
  for program in generator/gtmurve postproc/ptmurve; do
    mkdir -p "build/$folder-run/$(dirname "$program")"
    printf '#!/bin/sh\nexec qemu-aarch64 %s -L /usr/aarch64-linux-gnu %s "$@"\n' \
      "$*" "$root/build/$folder/$program" > "build/$folder-run/$program"
    chmod +x "build/$folder-run/$program"
  done
}

cross_build aarch64 ""
cross_build aarch64-sve "-mcpu=neoverse-v1" -cpu max

for folder in aarch64 aarch64-sve; do
  echo "== native build against $folder under qemu-aarch64"
  bench/compare_builds.sh build/release "build/$folder-run" "" "build/compare-$folder"
done
