#!/usr/bin/env python3
"""Writes the generated files of the inclined-waves example: the exchange file
(footing with one control point, building, two seismic loads given in
frequency, each with its own wave direction) and the result files standing
for VELK's run: for each load's soil point, the nine component files of every
quantity (ondes.NN.mvfd.d_1x ... ondes.NN.csol.a_3z) and the nine induced-force
files (ondes.NN.frc_1x ... _3z). Run it from anywhere; it writes beside itself.

Component files: the digit is the incident field (1 SV, 2 SH, 3 P), the letter
the component (x, y, z) of the free-field motion at the control point; each
holds the responses per unit free-field motion along that component, through
that field. The sum over the nine files, weighted by the soil point's
direction, is the response to a motion along that direction."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import example_tools as ex  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
GENERIC = "ondes"
FREQUENCIES = [float(k) for k in range(11)]  # each load: 0 to 10 Hz, step 1 Hz
FORCE_FREQUENCIES = [float(k) for k in range(11)]  # options: up to 10 Hz, step 1 Hz
CONTROL_POINT = (20.0, 0.0, 0.0)
SITE_FREQUENCY, SITE_DAMPING = 6.25, 0.05  # 10 m of soil at 250 m/s
# The two loads: wave propagation direction and direction of the soil point's motion.
LOADS = [((0.5, 0.0, math.sqrt(0.75)), (1.0, 0.0, 0.0)),
         ((math.sin(math.radians(20)), 0.0, math.cos(math.radians(20))), (0.6, 0.0, 0.8))]
SENSITIVITY = (1.0, 0.08, 0.03)  # modal rows to x, y, z motion


def unit(v):
    n = math.sqrt(sum(c * c for c in v))
    return [c / n for c in v]


def polarisations(p):
    """Motion of the SV, SH and P fields of a plane wave going along p (in the x-z plane)."""
    p = unit(p)
    sin_t, cos_t = p[0], p[2]
    return [(cos_t, 0.0, -sin_t), (0.0, 1.0, 0.0), (sin_t, 0.0, cos_t)]


def passage(f, wave):
    """Wave passage: the footing averages an inclined wave over its width
    (radius 5.6 m), which lowers its response as the frequency grows."""
    p = unit(wave)
    x = 2 * math.pi * f * 5.6 * math.sqrt(p[0] ** 2 + p[1] ** 2) / 250.0
    return 1.0 / (1.0 + 0.5 * x * x)


def spectrum(f):
    """The load's acceleration spectrum (real), flat to 4 Hz then falling off."""
    return 2.0 / math.sqrt(1.0 + (f / 4.0) ** 4)


def site(f):
    r = f / SITE_FREQUENCY
    return 1.0 / complex(1.0 - r * r, 2 * SITE_DAMPING * r)


def quantities(acceleration, f):
    """Displacement, velocity and acceleration from an acceleration at f."""
    if f == 0.0:
        return (0j, 0j, acceleration)
    iw = ex.derivative_factor(f)
    return (acceleration / (iw * iw), acceleration / iw, acceleration)


def exchange():
    text = "* Exemple : ondes inclinees, deux seismes donnes en frequence,\n"
    text += "* forces induites et un point de controle en champ libre\n"
    text += "TITR\nFondation carree 10 m x 10 m - ondes inclinees\n"
    control = "* Point de controle : le noeud 10, en surface a 20 m du centre\nPOIN 1\n10\n"
    text += ex.footing_text(extra_nodes=[CONTROL_POINT], extra_elements=control)
    text += ex.reduced_model_text(nodes=ex.NODES + [CONTROL_POINT])
    for k, (wave, motion) in enumerate(LOADS, start=1):
        text += "* Cas de charge %d : de 0 a 10 Hz, pas 1 Hz\n" % k
        text += "FREQ DE 0. A 10. PAS 1.\n"
        text += "SOLS 1\n"
        text += "DIRE ONDE 1\n%.6f %.6f %.6f\n" % wave
        text += "DIRE SOLS 1\n" + ex.six_per_line(motion)
        text += "TYPE SOLS 1 ACCE\n"
        pairs = []
        for f in FREQUENCIES:
            pairs += [f, spectrum(f)]
        text += "SPEC SOLS 1 %d\n" % len(FREQUENCIES) + ex.six_per_line(pairs)
    return text


def results():
    for section, (wave, _) in enumerate(LOADS, start=1):
        pols = polarisations(wave)
        for q, (letter, word) in enumerate(ex.QUANTITIES):
            for d, pol in enumerate(pols, start=1):
                for c, axis in enumerate("xyz"):
                    suffix = ".%s_%d%s" % (letter, d, axis)
                    modal, point = [], []
                    for row, (fr, damping, gain) in enumerate(ex.ROW_OSCILLATORS, start=1):
                        share = gain * sum(s * u for s, u in zip(SENSITIVITY, pol)) * pol[c]
                        values = [quantities(share * passage(f, wave) * spectrum(f)
                                             * ex.oscillator(f, fr, damping), f)[q] for f in FREQUENCIES]
                        title = " MVFD %s  CHAMP %d  COMPOSANTE %s  UI %3d" % (word, d, axis, row)
                        modal.append(ex.frequency_block(title, FREQUENCIES, values))
                    for component in range(3):
                        share = pol[component] * pol[c]
                        values = [quantities(share * site(f) * spectrum(f), f)[q] for f in FREQUENCIES]
                        title = " CSOL %s  CHAMP %d  COMPOSANTE %s  POINT 1 DDL %d" % (word, d, axis,
                                                                                   component + 1)
                        point.append(ex.frequency_block(title, FREQUENCIES, values))
                    name = "%s.%02d" % (GENERIC, section)
                    with open(os.path.join(here, name + ".mvfd" + suffix), "w") as out:
                        out.write("".join(modal))
                    with open(os.path.join(here, name + ".csol" + suffix), "w") as out:
                        out.write("".join(point))
        # Induced forces on the static modes (translation x in N, rocking in N.m)
        # per unit free-field motion: soil stiffness with radiation damping.
        stiffness = (3.0e9, 0.3e9 * 5.6)
        for d, pol in enumerate(pols, start=1):
            for c, axis in enumerate("xyz"):
                blocks = []
                for mode in range(2):
                    share = stiffness[mode] * sum(s * u for s, u in zip(SENSITIVITY, pol)) * pol[c]
                    values = [share * passage(f, wave)
                              * complex(1.0 - 0.02 * f, 0.6 * 2 * math.pi * f * 5.6 / 250.0)
                              for f in FORCE_FREQUENCIES]
                    title = " FORCE  CHAMP %d  COMPOSANTE %s  TUDM %d" % (d, axis, mode + 1)
                    blocks.append(ex.frequency_block(title, FORCE_FREQUENCIES, values))
                with open(os.path.join(here, "%s.%02d.frc_%d%s" % (GENERIC, section, d, axis)), "w") as out:
                    out.write("".join(blocks))


with open(os.path.join(here, "exchange.murve"), "w") as out:
    out.write(exchange())
results()
