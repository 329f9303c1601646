#!/usr/bin/env python3
"""Names the folder of every header included from another folder.

Rewrites each quoted include of the tree whose header lives in another folder
than the including file to the name include_paths.py gives it ("units.h"
becomes "files/units.h" in common/records, "generator/run.h" in tests/...),
sorts each run of quoted includes again, and has tests/CMakeLists.txt run
check_floors.py with --qualified, so that the names stay so. Run it again after a merge: it changes only what is not
named so yet. Prints each file it changes; exits with 1 when an include
cannot be told (two headers of that name and no way to choose).

usage: name_include_folders.py SOURCE_ROOT
"""
import pathlib
import sys

from include_paths import INCLUDE, Headers, qualified_name, source_files

STRICT_CHECK = ("check_floors.py\n", "check_floors.py --qualified\n")


def sorted_includes(text):
    """Each run of quoted includes in the order clang-format gives them."""
    lines = text.split("\n")
    start = 0
    while start < len(lines):
        if not lines[start].startswith('#include "'):
            start += 1
            continue
        end = start
        while end < len(lines) and lines[end].startswith('#include "'):
            end += 1
        lines[start:end] = sorted(lines[start:end])
        start = end
    return "\n".join(lines)


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    headers = Headers(root)
    unknown = []
    changed = 0
    for path in source_files(root):
        text = (root / path).read_text()

        def renamed(match):
            name = match.group(2)
            header = headers.resolve(path, name)
            if header is None:
                if pathlib.PurePosixPath(name).name in headers.by_name:
                    unknown.append(f"{path}: {name}")
                return match.group(0)
            return match.group(1) + qualified_name(path, header) + match.group(3)

        new_text = sorted_includes(INCLUDE.sub(renamed, text))
        if new_text != text:
            (root / path).write_text(new_text)
            changed += 1
            print(path)
    cmake = root / "tests" / "CMakeLists.txt"
    cmake_text = cmake.read_text()
    if STRICT_CHECK[1] not in cmake_text:
        cmake.write_text(cmake_text.replace("floors/" + STRICT_CHECK[0], "floors/" + STRICT_CHECK[1]))
    for name in unknown:
        print(f"cannot tell which header is meant: {name}", file=sys.stderr)
    print(f"{changed} files changed")
    return 1 if unknown else 0


if __name__ == "__main__":
    sys.exit(main())
