#!/usr/bin/env python3
"""Writes the case of a page of many loads, for the browser check: the
seismic-time example's structure with a title in Latin-1 (bytes that are not
UTF-8) and twenty seismic loads given in time, each with one to three soil
points; one load's signal is zero throughout.

usage: make_many_loads.py EXAMPLE_FOLDER CASE_FOLDER
Writes CASE_FOLDER/exchange.murve and copies the options, soil and answers.
"""
import math
import pathlib
import shutil
import sys

LOADS = 20
STEPS = 200  # a product of 2, 3, 4 and 5
STEP = 0.01
TITLE = "Bâtiment à étages, séisme de référence".encode("latin-1")


def six_per_line(values):
    fields = [" %12.5E" % value for value in values]
    return "".join("".join(fields[i:i + 6]) + "\n" for i in range(0, len(fields), 6))


def main(arguments):
    example, case = (pathlib.Path(argument) for argument in arguments)
    case.mkdir(parents=True, exist_ok=True)
    lines = (example / "exchange.murve").read_bytes().split(b"\n")
    structure = lines[:lines.index(b"TEMP DEBUT 0. FIN 10. PAS 0.01") - 1]
    structure[structure.index(b"TITR") + 1] = TITLE
    text = b"\n".join(structure) + b"\n"
    for load in range(1, LOADS + 1):
        points = 1 + load % 3
        text += b"TEMP DEBUT 0. FIN %g PAS %g\n" % (STEPS * STEP, STEP)
        text += b"SOLS %d\n" % points
        for point in range(1, points + 1):
            frequency = 1.5 + 0.7 * load + 2.1 * point
            samples = []
            for step in range(STEPS):
                time = step * STEP
                value = 0.0 if load == 7 else math.exp(-time) * math.sin(
                    2 * math.pi * frequency * time)
                samples += [time, value]
            text += b"DIRE SOLS %d\n" % point
            text += six_per_line([1.0, 0.0, 0.0]).encode()
            text += b"TYPE SOLS %d ACCE\n" % point
            text += b"FONC SOLS %d %d\n" % (point, STEPS)
            text += six_per_line(samples).encode()
    text += b"EOF\n"
    (case / "exchange.murve").write_bytes(text)
    for name in ("options.velk", "soil.solg5", "gtmurve.answers"):
        shutil.copy(example / name, case / name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
