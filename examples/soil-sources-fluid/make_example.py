#!/usr/bin/env python3
"""Writes the generated files of the soil-sources-fluid example: the exchange
file (a building on its footing with a wet wall along a water reservoir: three
element groups and the soil-structure-fluid sub-domains, two loads given in
frequency: two point sources in the soil, then one source in the water) and
the result files standing for VELK's run (sources.01, .02 and .03 .mvfd.d, .v,
.a, one per section). Run it from anywhere; it writes beside itself."""
import cmath
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import example_tools as ex  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
GENERIC = "sources"
FREQUENCIES = [0.5 * k for k in range(21)]  # each load: 0 to 10 Hz, step 0.5 Hz

# The footing's nodes 1 to 9, the top of the wet wall (x = 5, z = 5) and the
# reservoir bottom's far edge (x = 15, z = 0).
WALL_TOP = [(5.0, y, 5.0) for y in (-5.0, 0.0, 5.0)]
BOTTOM_EDGE = [(15.0, y, 0.0) for y in (-5.0, 0.0, 5.0)]
NODES = ex.NODES + WALL_TOP + BOTTOM_EDGE
STRUCTURE_NODES = 12  # the footing and the wall move with the building
WALL = [(3, 6, 11, 10), (6, 9, 12, 11)]
BOTTOM = [(3, 13, 14, 6), (6, 14, 15, 9)]

# Soil sources: position (m), direction; water source: position. Forces in N.
SOIL_SOURCES = [((30.0, 0.0, -5.0), (0.0, 0.0, 1.0)), ((-30.0, 10.0, -5.0), (1.0, 0.0, 0.0))]
WATER_SOURCE = (12.0, 0.0, 2.5)
SENSITIVITY = (1.0, 0.08, 0.03)  # modal rows to x, y, z motion


def force_spectrum(f, amplitude=1.0e6, corner=5.0):
    return amplitude / math.sqrt(1.0 + (f / corner) ** 4)


def mode_lines(mode):
    lines = ""
    for n, (x, _, z) in enumerate(NODES):
        lines += ex.six_per_line(mode(x, z) if n < STRUCTURE_NODES else (0.0, 0.0, 0.0))
    return lines


def exchange():
    text = "* Exemple : sources dans le sol et sous-domaine fluide, chargements en frequence\n"
    text += "TITR\nBatiment en bord de retenue - sources dans le sol et dans l'eau\n"
    text += "NOEU %d\n" % len(NODES) + "".join("%8.2f %8.2f %8.2f\n" % n for n in NODES)
    text += "* Groupe 1 : semelle ; groupe 2 : paroi mouillee ; groupe 3 : fond de la retenue\n"
    text += "ELEM %d\n" % (len(ex.ELEMENTS) + len(WALL) + len(BOTTOM))
    for group, elements in ((1, ex.ELEMENTS), (2, WALL), (3, BOTTOM)):
        text += "".join("%d %d %d %d 0 0 0 0 GR %d\n" % (e + (group,)) for e in elements)
    text += "* Sous-domaines sol, structure et fluide ; surface libre de l'eau a z = 5 m\n"
    text += "ISSF\nDOMA 3 DFLUI RO 1000 CELER 1500 SURF 5.\n"
    text += "* Modele reduit : 2 modes statiques, 5 modes dynamiques\n"
    text += "STAT %d\nDYNA %d\n" % (ex.STATIC_MODES, ex.DYNAMIC_MODES)
    text += "* Mode statique 1 : translation x ; mode 2 : rotation autour de y\n"
    text += "MODE STAT x 1\n" + mode_lines(lambda x, z: (1.0, 0.0, 0.0))
    text += "MODE STAT x 2\n" + mode_lines(lambda x, z: (z, 0.0, 0.0 - x))
    model = ex.reduced_model_text()
    text += model[model.index("* Les modes dynamiques"):]
    text += "* Cas de charge 1 : deux sources ponctuelles dans le sol, de 0 a 10 Hz\n"
    text += "FREQ DE 0. A 10. PAS 0.5\nSOUS 2\n"
    for n, (position, direction) in enumerate(SOIL_SOURCES, start=1):
        text += "DIRE SOUS %d\n" % n + ex.six_per_line(position) + ex.six_per_line(direction)
        text += "TYPE SOUS %d FORC\n" % n
        pairs = []
        for f in FREQUENCIES[::2]:
            pairs += [f, force_spectrum(f, amplitude=1.0e6 / n)]
        text += "SPEC SOUS %d %d\n" % (n, len(pairs) // 2) + ex.six_per_line(pairs)
    text += "* Cas de charge 2 : une source dans l'eau, de 0 a 10 Hz\n"
    text += "FREQ DE 0. A 10. PAS 0.5\nSOUF 1\n"
    text += "DIRE SOUF 1\n" + ex.six_per_line(WATER_SOURCE)
    text += "TYPE SOUF 1 FORC\n"
    pairs = []
    for f in FREQUENCIES[::2]:
        pairs += [f, force_spectrum(f, amplitude=2.0e5, corner=8.0)]
    return text + "SPEC SOUF 1 %d\n" % (len(pairs) // 2) + ex.six_per_line(pairs)


def free_field(f, position, speed, stiffness, damping):
    """Motion at the footing's centre for a unit force at position: spreading
    and delay over the distance, with material damping."""
    r = math.sqrt(sum(c * c for c in position))
    w = 2 * math.pi * f
    return cmath.exp(complex(-damping * w * r / speed, -w * r / speed)) / (4 * math.pi * stiffness * r)


def write_section(section, motion, direction):
    """motion(f): free-field displacement at the footing for the section's
    source, including its spectrum; direction: the motion's direction."""
    share = sum(s * d for s, d in zip(SENSITIVITY, direction))
    for q, (letter, word) in enumerate(ex.QUANTITIES):
        blocks = []
        for row, (fr, damping, gain) in enumerate(ex.ROW_OSCILLATORS, start=1):
            values = []
            for f in FREQUENCIES:
                iw = ex.derivative_factor(f)
                relative = share * gain * ex.oscillator(f, fr, damping) * (iw * iw) * motion(f)
                values.append(relative * iw ** q)
            title = " MVFD %s  CHAMP %d  UI %3d" % (word, section, row)
            blocks.append(ex.frequency_block(title, FREQUENCIES, values))
        with open(os.path.join(here, "%s.%02d.mvfd.%s" % (GENERIC, section, letter)), "w") as out:
            out.write("".join(blocks))


with open(os.path.join(here, "exchange.murve"), "w") as out:
    out.write(exchange())
shear_modulus = 1800.0 * 250.0 ** 2
for n, (position, direction) in enumerate(SOIL_SOURCES, start=1):
    write_section(n, lambda f, p=position, n=n: force_spectrum(f, 1.0e6 / n)
                  * free_field(f, p, 250.0, shear_modulus, 0.05), direction)
water_bulk = 1000.0 * 1500.0 ** 2
write_section(3, lambda f: force_spectrum(f, 2.0e5, 8.0)
              * free_field(f, WATER_SOURCE, 1500.0, water_bulk, 0.0), (1.0, 0.0, 0.0))
