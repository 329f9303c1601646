#!/usr/bin/env python3
"""Writes the exchange file of the impedance example: the footing and its six
rigid-body modes (translations x, y, z, rotations about x, y, z), for which
VELK computes the 6 x 6 impedance matrix of the foundation. Run it from
anywhere; it writes beside itself."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import example_tools as ex  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))


def rigid_body_modes():
    """The six rigid-body motions of the footing (z = 0 on every node)."""
    modes = [lambda x, y: (1.0, 0.0, 0.0), lambda x, y: (0.0, 1.0, 0.0),
             lambda x, y: (0.0, 0.0, 1.0), lambda x, y: (0.0, 0.0, y),
             lambda x, y: (0.0, 0.0, 0.0 - x), lambda x, y: (0.0 - y, x, 0.0)]
    text = "* Modes statiques : translations x, y, z puis rotations autour de x, y, z\n"
    text += "STAT 6\n"
    for m, mode in enumerate(modes, start=1):
        text += "MODE STAT x %d\n" % m
        text += "".join(ex.six_per_line(mode(x, y)) for x, y, _ in ex.NODES)
    return text


text = "* Exemple : impedances d'une fondation carree sur sol stratifie\n"
text += "TITR\nFondation carree 10 m x 10 m - impedances\n"
text += ex.footing_text()
text += rigid_body_modes()
with open(os.path.join(here, "exchange.murve"), "w") as out:
    out.write(text)
