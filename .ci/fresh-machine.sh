#!/usr/bin/env bash
# CI stage: the README's two commands in a clean clone, as a user who is not
# root, on what a fresh machine has. CI's machine keeps what earlier runs
# installed, so the optional packages' folders are hidden, inside a mount
# namespace of this stage's own, behind empty folders bound over them.
# Run as root (unshare and the bind mounts need it; the commands do not).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# An id that no account uses: setpriv needs no account for it.
user_id=64123
work="$(mktemp -d /tmp/fresh-machine.XXXXXX)"
trap 'rm -rf "$work"' EXIT
git clone -q --no-local "$root" "$work/clone"
mkdir -p "$work/home" "$work/empty"
chown -R "$user_id:$user_id" "$work/clone" "$work/home"
chmod 755 "$work"

# The folders of the optional packages: fast_float's header and its CMake files.
optional_folders=(/usr/include/fast_float /usr/lib/cmake/FastFloat)

start=$(date +%s)
unshare -m -- bash -s "$work" "$user_id" "${optional_folders[@]}" <<'INSIDE'
set -euo pipefail
work="$1"
user_id="$2"
shift 2
for folder in "$@"; do
  if [ -d "$folder" ]; then
    mount --bind "$work/empty" "$folder"
  fi
done
if [ -e /usr/include/fast_float/fast_float.h ]; then
  echo "fresh-machine: fast_float is still visible" >&2
  exit 1
fi
cd "$work/clone"
# The user's environment of a fresh account: the system's own programs only.
exec setpriv --reuid="$user_id" --regid="$user_id" --clear-groups \
  env -i HOME="$work/home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
  bash -c '
    set -euo pipefail
    ./examples/run-example.sh
    cmake --workflow --preset test 2>&1 | tee configure-and-test.log
    grep -q "^-- Real fields: std::from_chars" configure-and-test.log
  '
INSIDE
echo "fresh-machine: the README's two commands passed without fast_float, as user $user_id, in $(($(date +%s) - start)) s"
