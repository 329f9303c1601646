#!/usr/bin/env python3
"""The floors of common/ only look down.

Each folder of common/ is a floor, in this order from the bottom; a file may
include the headers of its own floor and of the floors below it, never one of
a floor above, and the files of one floor do not include each other in a
circle. Nothing in common/ includes a header of the programs, of the
transform or of the report library. The report library (report/) knows
neither program: it includes its own headers and at most those of the lowest
floor, base/. An include is taken for the header its path names
("files/units.h"), or for the one header of its bare name. With --qualified,
every include of the tree must also name the folder of a header of another
folder, as include_paths.py says. Prints every include that runs back up (or
is not so named) and exits with status 1 when there is one.

usage: check_floors.py [--qualified] SOURCE_ROOT
"""
import pathlib
import re
import sys

from include_paths import Headers, includes_of, qualified_name, source_files

FLOORS = ["base", "threads", "files", "records", "handover", "run"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def report_faults(root, floor_of, headers):
    """The includes of report/ that reach above base/ or into the programs."""
    report = root / "report"
    own = {path.name for path in report.glob("*.h")}
    programs = {path.name for folder in ("generator", "postproc", "fft")
                for path in (root / folder).rglob("*.h")}
    faults = []
    for path in sorted(report.glob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for name in INCLUDE.findall(path.read_text()):
            name = header_name(headers, path.relative_to(root), name)
            where = f"report/{path.name}"
            if name in own:
                continue
            if name in floor_of and floor_of[name] != FLOORS[0]:
                faults.append(f"{where} includes {name}, of common/{floor_of[name]}/: "
                              f"the report library may only include common/{FLOORS[0]}/")
            elif name in programs:
                faults.append(f"{where} includes {name}, a header of the programs")
    return faults


def header_name(headers, including, name):
    """The file name of the header an include means: the one its path
    names, or the one of its bare name."""
    header = headers.resolve(including, name)
    return header.name if header is not None else pathlib.PurePath(name).name


def unqualified(root, headers):
    """The includes of the tree that do not name the folder of their header."""
    faults = []
    for path in source_files(root):
        for name, header in includes_of(headers, path):
            if header is None:
                faults.append(f"{path} includes {name}: which header it means cannot be told")
            elif name != qualified_name(path, header):
                faults.append(f"{path} includes {name}: name it {qualified_name(path, header)}")
    return faults


def main() -> int:
    arguments = sys.argv[1:]
    qualified = "--qualified" in arguments
    root = pathlib.Path([argument for argument in arguments if argument != "--qualified"][0])
    root = root.resolve()
    headers = Headers(root)
    common = root / "common"
    floor_of = {}
    for floor in FLOORS:
        for path in (common / floor).glob("*"):
            if path.suffix in (".h", ".cpp"):
                floor_of[path.name] = floor
    outside = {path.name for folder in ("generator", "postproc", "fft", "report")
               for path in (root / folder).rglob("*.h")}
    faults = []
    includes = {}
    for floor in FLOORS:
        for path in sorted((common / floor).glob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for name in INCLUDE.findall(path.read_text()):
                name = header_name(headers, path.relative_to(root), name)
                where = f"common/{floor}/{path.name}"
                if name not in floor_of:
                    if name in outside:
                        faults.append(f"{where} includes {name}, a header of the programs")
                    continue
                above = FLOORS.index(floor_of[name]) > FLOORS.index(floor)
                if above:
                    faults.append(f"{where} includes {name}, of the floor above: {floor_of[name]}/")
                elif floor_of[name] == floor:
                    includes.setdefault(path.name, set()).add(name)
    def circle_from(start, at, seen):
        for after in includes.get(at, ()):
            if after == start:
                return seen + [after]
            if after not in seen:
                found = circle_from(start, after, seen + [after])
                if found:
                    return found
        return None
    for start in sorted(includes):
        found = circle_from(start, start, [start])
        if found:
            faults.append("a circle of includes: " + " -> ".join(found))
            break
    faults += report_faults(root, floor_of, headers)
    if qualified:
        faults += unqualified(root, headers)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(floor_of)} files on {len(FLOORS)} floors, every include looking down")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
