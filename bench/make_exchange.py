#!/usr/bin/env python3
"""Writes a full-capacity exchange file for the reading benchmark of gtmurve:
5000 nodes, 3000 modes (200 static, 2800 dynamic) given as MODE blocks of one
line per node, the static and coupling matrices (mass, stiffness, damping)
and the modal values. Numbers are in MURVE's "(6(1X,1pe12.5))" layout.

Usage: make_exchange.py OUTPUT [NODES STATIC DYNAMIC]
Prints the bytes of the tables that the file fills.
"""
import random
import sys

out_name = sys.argv[1]
nodes = int(sys.argv[2]) if len(sys.argv) > 2 else 5000
static = int(sys.argv[3]) if len(sys.argv) > 3 else 200
dynamic = int(sys.argv[4]) if len(sys.argv) > 4 else 2800

rng = random.Random(12345)


def field(value):
    return "  %.5E" % value if value >= 0 else " %.5E" % value


def values_block(count):
    """count numbers, six per line."""
    numbers = [field(rng.uniform(-1e3, 1e3)) for _ in range(count)]
    return "".join("".join(numbers[i:i + 6]) + "\n" for i in range(0, count, 6))


# One mode's worth of node lines, rotated for each mode so the modes differ.
node_lines = ["".join(field(rng.uniform(-1.0, 1.0)) for _ in range(3)) + "\n"
              for _ in range(nodes)]
mode_text = "".join(node_lines)
line_length = len(node_lines[0])

with open(out_name, "w") as out:
    out.write("TITR\nbanc d'essai de lecture\n")
    out.write("NOEU %d\n" % nodes)
    for i in range(nodes):
        out.write("%.6f %.6f %.6f\n" % (i * 0.5, (i % 70) * 0.25, 0.0))
    out.write("STAT %d\nDYNA %d\n" % (static, dynamic))
    for kind, count in (("STAT", static), ("DYNA", dynamic)):
        for m in range(1, count + 1):
            out.write("MODE %s x %d\n" % (kind, m))
            shift = (m * 37 % nodes) * line_length
            out.write(mode_text[shift:])
            out.write(mode_text[:shift])
    for word in ("MASS", "RIGI", "AMOR"):
        out.write("STAT %s\n" % word)
        out.write(values_block(static * static))
    for word in ("MASS", "RIGI", "AMOR"):
        out.write("COUP %s\n" % word)
        out.write(values_block(static * dynamic))
    for word in ("MASS", "RIGI", "FREQ", "AMOR"):
        out.write("DYNA %s\n" % word)
        out.write(values_block(dynamic))
    out.write("EOF\n")

table_bytes = 8 * (3 * nodes + 3 * nodes * (static + dynamic) + 3 * static * static
                   + 3 * static * dynamic + 4 * dynamic)
print(table_bytes)
