#!/usr/bin/env python3
"""Writes a post-processing input for timing ptmurve: a hand-over file and the
result files of one seismic frequency load with one soil point.

    make_results.py DIR [NF] [NV]

NF frequencies (default 1000), NV modal unknowns (default 2000), no control
point; the three response files (.d, .v, .a) each hold three component groups
of NV blocks of two header lines and NF data lines (about 1.1 GB in all with
the defaults). Also writes DIR/answers.txt for standard input.
"""
import os
import random
import sys


def e15(value):
    """A value as the solver writes it: 0.dddddd and a two-digit exponent in 15 columns."""
    if value == 0.0:
        return "   0.000000E+00"
    text = "%.5E" % value  # d.ddddde+xx
    mantissa, exponent = text.split("E")
    sign = "-" if mantissa.startswith("-") else ""
    digits = mantissa.lstrip("-").replace(".", "")
    field = "%s0.%sE%+03d" % (sign, digits, int(exponent) + 1)
    return field.rjust(15)


def main():
    # Usage on request, and on any option: never a folder named after it.
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        (sys.stdout if sys.argv[1:2] in (["-h"], ["--help"]) else sys.stderr).write(__doc__)
        sys.exit(0 if sys.argv[1:2] in (["-h"], ["--help"]) else 2)
    folder = sys.argv[1]
    nf = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    nv = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    n1 = min(20, nv)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "bench.hovr"), "w") as out:
        out.write("bench".ljust(70) + "\n")
        out.write("%5d%5d%5d%5d%5d\n" % (n1, nv - n1, 0, 0, 1))
        out.write("%5d\n" % 1)
        out.write(" F F T\n")
        out.write("%5d%5d%5d%5d\n" % (0, 1, 0, 0))
        out.write("FREQ\n")
        out.write("%5d\n" % nf)
        out.write(e15(0.0) + e15(0.6) + e15(0.8) + "\n")
    with open(os.path.join(folder, "answers.txt"), "w") as out:
        out.write("bench_out\nbench\n")

    # A few distinct blocks, repeated: the reader's cost does not depend on the digits.
    random.seed(7)
    frequencies = [e15(0.1 * (k + 1)) for k in range(nf)]
    variants = []
    for v in range(16):
        lines = [" MODE %5d  COMPOSANTE %d\n" % (v, v % 3 + 1), " FREQUENCE  REEL  IMAG  MODULE\n"]
        for k in range(nf):
            re = random.uniform(-1e3, 1e3)
            im = random.uniform(-1e3, 1e3)
            lines.append(frequencies[k] + e15(re) + e15(im) + e15(abs(complex(re, im))) + "\n")
        variants.append("".join(lines))
    for quantity in "dva":
        with open(os.path.join(folder, "bench.01.mvfd." + quantity), "w") as out:
            for block in range(3 * nv):
                out.write(variants[block % len(variants)])


if __name__ == "__main__":
    main()
