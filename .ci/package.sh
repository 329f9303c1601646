#!/usr/bin/env bash
# CI stage: the Debian package of the release build, installed with apt like
# any package, its programs run on an example and their outputs compared with
# the build's, lintian on it, and the package removed. Run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
start=$(date +%s)

cmake --preset release > /dev/null
cmake --build --preset release --target package
packages=(build/release/murve-coupling_*.deb)
if [ "${#packages[@]}" -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "package: expected one package in build/release, found: ${packages[*]}" >&2
  exit 1
fi
package="${packages[0]}"
name="$(dpkg-deb -f "$package" Package)"

# lintian: no error and no warning (its notes for information are shown).
lintian --fail-on error,warning --display-info "$package"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q "./$package"
trap 'apt-get remove -y -q "$name" > /dev/null' EXIT

for program in gtmurve ptmurve; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || {
    echo "package: $program is not /usr/bin/$program" >&2
    exit 1
  }
  [ -f "/usr/share/man/man1/$program.1.gz" ]
  [ -f "/usr/share/bash-completion/completions/$program" ]
done
zcat "/usr/share/doc/$name/changelog.gz" | head -n 1 | grep -q "^$name ($(dpkg-deb -f "$package" Version)) "
"/usr/bin/gtmurve" --version

# Every example, run by the installed programs and by the build's, in two
# copies: the same files, standard output, standard error and statuses.
work="$(mktemp -d)"
trap 'rm -rf "$work"; apt-get remove -y -q "$name" > /dev/null' EXIT
for example in examples/*/; do
  [ -f "$example/gtmurve.answers" ] || continue
  example_name="$(basename "$example")"
  for way in installed build; do
    gtmurve=/usr/bin/gtmurve ptmurve=/usr/bin/ptmurve
    if [ "$way" = build ]; then
      gtmurve="$root/build/release/generator/gtmurve" ptmurve="$root/build/release/postproc/ptmurve"
    fi
    copy="$work/$way/$example_name"
    mkdir -p "$work/$way"
    cp -r "$example" "$copy"
    (cd "$copy" &&
     { "$gtmurve" < gtmurve.answers > ../"$example_name.gtmurve.out" 2>&1; echo "gtmurve $?"; } &&
     { "$ptmurve" < ptmurve.answers > ../"$example_name.ptmurve.out" 2>&1; echo "ptmurve $?"; }) \
      > "$work/$way/$example_name.statuses"
  done
  diff -r "$work/installed" "$work/build" > /dev/null || {
    echo "package: the installed programs and the build's differ on $example_name" >&2
    diff -r "$work/installed" "$work/build" | head -n 20 >&2
    exit 1
  }
done

apt-get remove -y -q "$name"
trap 'rm -rf "$work"' EXIT
if [ -e /usr/bin/gtmurve ] || [ -e /usr/bin/ptmurve ]; then
  echo "package: the programs are still there after the package's removal" >&2
  exit 1
fi
echo "package: $package built, installed, run on every example as the build runs, lintian-clean and removed in $(($(date +%s) - start)) s"
