#!/usr/bin/env python3
"""Writes a full-capacity exchange file for the reading benchmark of gtmurve:
5000 nodes, 3000 modes (200 static, 2800 dynamic) given as MODE blocks of one
line per node, the static and coupling matrices (mass, stiffness, damping)
and the modal values. Numbers are in MURVE's "(6(1X,1pe12.5))" layout.

Usage: make_exchange.py [--elements] [--loads] OUTPUT [NODES STATIC DYNAMIC]
Prints the bytes of the tables that the file fills.

--elements adds one block of as many eight-node elements as nodes, in two
groups, so that the structure's sub-domain has two groups and the mode-field
file gets its dynamic block (the whole-run benchmark of the writers).

--loads adds the loads at full capacity: 20 loads given in time with 5000
steps each, 50 structure load items and 49 seismic soil points in all (99
signal files), each item with a 5000-sample time function, the structure
items with their generalised loads.
"""
import math
import random
import sys

flags = {"--elements", "--loads"}
# Usage on request, and on any other option: never a file named after it.
if any(a in ("-h", "--help") for a in sys.argv[1:]):
    print(__doc__)
    sys.exit(0)
unknown = [a for a in sys.argv[1:] if a.startswith("-") and a not in flags]
if unknown or len([a for a in sys.argv[1:] if a not in flags]) == 0:
    sys.stderr.write(__doc__)
    sys.exit(2)
args = [a for a in sys.argv[1:] if a not in flags]
with_elements = "--elements" in sys.argv[1:]
with_loads = "--loads" in sys.argv[1:]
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

def signal_block(samples, step, frequency):
    """samples pairs (time, value) of a decaying sine, six numbers per line."""
    numbers = []
    for j in range(samples):
        t = j * step
        numbers.append(field(t))
        numbers.append(field(math.exp(-0.05 * t) * math.sin(frequency * t)))
    return "".join("".join(numbers[i:i + 6]) + "\n" for i in range(0, len(numbers), 6))


def write_loads(out):
    structure_items = [3] * 10 + [2] * 10  # 50 in all
    soil_points = [3] * 9 + [2] * 11       # 49 in all
    samples = 5000
    for k in range(20):
        out.write("TEMP t0 0. t1 50. dt 0.01\n")
        out.write("CHAR %d\n" % structure_items[k])
        for i in range(1, structure_items[k] + 1):
            out.write("DYNA CHAR %d\n" % i)
            out.write(values_block(dynamic))
            out.write("STAT CHAR %d\n" % i)
            out.write(values_block(static))
            out.write("TYPE CHAR %d FORC\n" % i)
            out.write("FONC CHAR %d %d\n" % (i, samples))
            out.write(signal_block(samples, 0.01, 2.0 + i + k))
        out.write("SOLS %d\n" % soil_points[k])
        for i in range(1, soil_points[k] + 1):
            out.write("DIRE SOLS %d\n" % i)
            out.write("".join(field(v) for v in (0.6, 0.0, 0.8)) + "\n")
            out.write("TYPE SOLS %d ACCE\n" % i)
            out.write("FONC SOLS %d %d\n" % (i, samples))
            out.write(signal_block(samples, 0.01, 5.0 + i + k))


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
    if with_loads:
        write_loads(out)
    out.write("EOF\n")

table_bytes = 8 * (3 * nodes + 3 * nodes * (static + dynamic) + 3 * static * static
                   + 3 * static * dynamic + 4 * dynamic)
if with_elements:
    table_bytes += 8 * 21 * nodes  # 20 node slots and a group per element
if with_loads:
    # generalised loads of 50 items, and 99 signals of 5000 pairs
    table_bytes += 8 * (50 * (static + dynamic) + 99 * 2 * 5000)
print(table_bytes)
