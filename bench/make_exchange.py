#!/usr/bin/env python3
"""Writes a full-capacity exchange file for the reading benchmark of gtmurve:
5000 nodes, 3000 modes (200 static, 2800 dynamic) given as MODE blocks of one
line per node, the static and coupling matrices (mass, stiffness, damping)
and the modal values. Numbers are in MURVE's "(6(1X,1pe12.5))" layout.

Usage: make_exchange.py [--elements] OUTPUT [NODES STATIC DYNAMIC]
Prints the bytes of the tables that the file fills.

--elements adds one block of as many eight-node elements as nodes, in two
groups, so that the structure's sub-domain has two groups and the mode-field
file gets its dynamic block (the whole-run benchmark of the writers).
"""
import random
import sys

args = [a for a in sys.argv[1:] if a != "--elements"]
with_elements = len(args) < len(sys.argv) - 1
out_name = args[0]
nodes = int(args[1]) if len(args) > 1 else 5000
static = int(args[2]) if len(args) > 2 else 200
dynamic = int(args[3]) if len(args) > 3 else 2800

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
    if with_elements:
        out.write("ELEM %d\n" % nodes)
        for e in range(nodes):
            corner = [(e + k) % nodes + 1 for k in range(8)]
            out.write(" ".join(str(n) for n in corner) + " GR %d\n" % (e % 2 + 1))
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
if with_elements:
    table_bytes += 8 * 21 * nodes  # 20 node slots and a group per element
print(table_bytes)
