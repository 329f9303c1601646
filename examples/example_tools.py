"""Helpers shared by the make_example.py scripts of the examples.

They write numbers in the layouts the programs read:
- MURVE's exchange file: "(6(1X,1pe12.5))", six 13-column fields a line, each
  with an exponent (a field without one would be divided by ten);
- VELK's result files: blocks of two header lines, then one line per frequency
  ("(4e15.6)": frequency, real part, imaginary part, modulus) or per instant
  ("(2e15.6)": instant, value).

The structure and its foundation are the same in every example: a square
footing of 10 m by 10 m (3 x 3 nodes, four 4-node elements) under a small
building reduced to 2 static modes (translation x, rocking about y) and
5 dynamic modes.
"""
import cmath
import math

# ---------------------------------------------------------------- layouts


def f13(value):
    """One field of "(1X,1pe12.5)": a blank, then the number with its exponent."""
    return " %12.5E" % value


def six_per_line(values):
    """Values in "(6(1X,1pe12.5))": six fields a line."""
    fields = [f13(v) for v in values]
    return "".join("".join(fields[i:i + 6]) + "\n" for i in range(0, len(fields), 6))


def e15(value):
    """A value in "e15.6": 0.dddddd, a two-digit exponent, 15 columns."""
    if value == 0.0:
        return "   0.000000E+00"
    mantissa, exponent = ("%.5E" % value).split("E")
    sign = "-" if mantissa.startswith("-") else ""
    digits = mantissa.lstrip("-").replace(".", "")
    return ("%s0.%sE%+03d" % (sign, digits, int(exponent) + 1)).rjust(15)


def frequency_block(title, frequencies, values):
    """One block of a frequency result file: two header lines, then one line
    per frequency: frequency, real part, imaginary part, modulus."""
    lines = [title + "\n", "      FREQUENCE           REEL      IMAGINAIRE         MODULE\n"]
    for f, z in zip(frequencies, values):
        lines.append(e15(f) + e15(z.real) + e15(z.imag) + e15(abs(z)) + "\n")
    return "".join(lines)


def time_block(title, instants, values):
    """One block of a time result file: two header lines, then one line per
    instant: instant, value."""
    lines = [title + "\n", "          TEMPS         VALEUR\n"]
    for t, v in zip(instants, values):
        lines.append(e15(t) + e15(v) + "\n")
    return "".join(lines)


QUANTITIES = (("d", "DEPLACEMENTS"), ("v", "VITESSE"), ("a", "ACCELERATION"))

# ---------------------------------------------------------------- structure

# 3 x 3 nodes of the footing, z = 0, numbered row after row from (-5, -5).
NODES = [(x, y, 0.0) for y in (-5.0, 0.0, 5.0) for x in (-5.0, 0.0, 5.0)]
ELEMENTS = [(1, 2, 5, 4), (2, 3, 6, 5), (4, 5, 8, 7), (5, 6, 9, 8)]

STATIC_MODES = 2
DYNAMIC_MODES = 5
MODAL_COUNT = STATIC_MODES + DYNAMIC_MODES
# Fixed-base frequencies (Hz), generalised masses (kg) and damping of the
# dynamic modes; static modes: translation x (m) and rocking about y (rad).
MODAL_FREQUENCIES = [2.4, 7.1, 10.3, 14.6, 19.2]
MODAL_MASSES = [9.0e5, 2.6e5, 1.4e5, 8.0e4, 5.0e4]
MODAL_DAMPING = [0.05] * DYNAMIC_MODES
PARTICIPATION = [1.25, -0.42, 0.21, -0.11, 0.06]
TOTAL_MASS = 1.5e6
HEIGHT_OF_MASS = 8.0
ROCKING_INERTIA = TOTAL_MASS * (HEIGHT_OF_MASS ** 2 + 16.0)

# Each modal unknown as an oscillator on the soil: frequency (Hz), damping ratio
# and gain per unit of the incident field; the static rows carry the
# foundation's translation and rocking, the dynamic rows the building's modes
# (their frequencies a little lowered by the soil).
ROW_OSCILLATORS = ([(1.9, 0.22, 1.0), (2.3, 0.12, 0.06)]
                   + [(0.93 * f, 0.07, g) for f, g in zip(MODAL_FREQUENCIES, PARTICIPATION)])
# Share of each incident field (1 SV: x, 2 SH: y, 3 P: z) in the modal rows:
# the building's modes and the rocking move in the x-z plane.
FIELD_SHARE = (1.0, 0.08, 0.03)


def footing_text(extra_nodes=(), extra_elements=""):
    """NOEU and ELEM blocks of the footing, with optional further nodes and
    element blocks (control points, walls)."""
    nodes = NODES + list(extra_nodes)
    text = "NOEU %d\n" % len(nodes)
    text += "".join("%8.2f %8.2f %8.2f\n" % n for n in nodes)
    text += "* Semelle : quatre elements a 4 noeuds, groupe 1\n"
    text += "ELEM %d\n" % len(ELEMENTS)
    text += "".join("%d %d %d %d 0 0 0 0 GR 1\n" % e for e in ELEMENTS)
    return text + extra_elements


def reduced_model_text(nodes=None, with_reduced_model=True):
    """MODE, STAT, DYNA and COUP blocks of the building."""
    nodes = NODES if nodes is None else nodes
    text = "* Modele reduit : 2 modes statiques, 5 modes dynamiques\n"
    text += "STAT %d\nDYNA %d\n" % (STATIC_MODES, DYNAMIC_MODES)
    text += "* Mode statique 1 : translation x ; mode 2 : rotation autour de y\n"
    text += "MODE STAT x 1\n" + "".join(six_per_line([1.0, 0.0, 0.0]) for _ in nodes)
    text += "MODE STAT x 2\n" + "".join(six_per_line([0.0, 0.0, 0.0 - x]) for x, _, _ in nodes)
    if not with_reduced_model:
        return text
    m, h = TOTAL_MASS, HEIGHT_OF_MASS
    text += "* Les modes dynamiques (a base fixe) sont nuls sur l'interface\n"
    text += "STAT MASS\n" + six_per_line([m, m * h, m * h, ROCKING_INERTIA])
    text += "STAT RIGI\n" + six_per_line([0.0] * 4)
    coupling = []
    for mass, gamma in zip(MODAL_MASSES, PARTICIPATION):
        coupling += [gamma * mass, gamma * mass * h * 0.8]
    text += "COUP MASS\n" + six_per_line(coupling)
    text += "COUP RIGI\n" + six_per_line([0.0] * (2 * DYNAMIC_MODES))
    stiffness = [mass * (2 * math.pi * f) ** 2 for mass, f in zip(MODAL_MASSES, MODAL_FREQUENCIES)]
    text += "DYNA MASS\n" + six_per_line(MODAL_MASSES)
    text += "DYNA RIGI\n" + six_per_line(stiffness)
    text += "DYNA FREQ\n" + six_per_line(MODAL_FREQUENCIES)
    text += "DYNA AMOR\n" + six_per_line(MODAL_DAMPING)
    return text


# ---------------------------------------------------------------- responses


def oscillator(f, frequency, damping):
    """Relative response of a damped oscillator to a unit base acceleration."""
    w, w0 = 2 * math.pi * f, 2 * math.pi * frequency
    return -1.0 / complex(w0 * w0 - w * w, 2 * damping * w0 * w)


def derivative_factor(f):
    """i omega: from displacement to velocity."""
    return complex(0.0, 2 * math.pi * f)


def time_response(accelerations, dt, frequency, damping):
    """Relative displacement, velocity and acceleration of a damped oscillator
    under a base acceleration, by the average-acceleration scheme."""
    w = 2 * math.pi * frequency
    c, k = 2 * damping * w, w * w
    d, v, a = 0.0, 0.0, -accelerations[0]
    keff = k + 2 * c / dt + 4 / dt ** 2
    ds, vs, as_ = [d], [v], [a]
    for n in range(1, len(accelerations)):
        p = -accelerations[n]
        rhs = p + (4 / dt ** 2) * d + (4 / dt) * v + a + c * ((2 / dt) * d + v)
        d_new = rhs / keff
        v_new = 2 * (d_new - d) / dt - v
        a_new = 4 * (d_new - d) / dt ** 2 - 4 * v / dt - a
        d, v, a = d_new, v_new, a_new
        ds.append(d)
        vs.append(v)
        as_.append(a)
    return ds, vs, as_


def load_spectrum(f, corner=4.0):
    """A smooth spectrum of a load given in frequency: flat up to a corner
    frequency, falling off above it, with a delay phase."""
    return complex(1.0 / (1.0 + (f / corner) ** 4) ** 0.5, 0.0) * cmath.exp(complex(0.0, -2 * math.pi * f * 0.4))
