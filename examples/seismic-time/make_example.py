#!/usr/bin/env python3
"""Writes the generated files of the seismic-time example: the exchange file
(footing, building, one seismic load given in time with its 1000-step
accelerogram) and the result files standing for VELK's run (seisme.01.mvfd.d,
.v, .a). Run it from anywhere; it writes beside itself."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import example_tools as ex  # noqa: E402

here = os.path.dirname(os.path.abspath(__file__))
STEPS, DT = 1000, 0.01


def accelerogram():
    """A horizontal accelerogram (m/s2): a few sines under a rise-and-decay envelope."""
    waves = [(1.3, 0.0, 0.8), (2.1, 1.1, 1.0), (3.4, 2.3, 0.7), (5.2, 0.4, 0.5), (7.9, 1.7, 0.3)]
    values = []
    for n in range(STEPS):
        t = n * DT
        envelope = (t / 2.0) ** 2 * math.exp(2.0 * (1.0 - t / 2.0))
        values.append(0.9 * envelope * sum(a * math.sin(2 * math.pi * f * t + p) for f, p, a in waves))
    return values


def exchange(signal):
    text = "* Exemple : seisme donne en temps sous une fondation carree, ondes verticales\n"
    text += "TITR\nFondation carree 10 m x 10 m - seisme horizontal x en temps\n"
    text += ex.footing_text()
    text += ex.reduced_model_text()
    text += "* Cas de charge 1 : 1000 pas de 0.01 s\n"
    text += "TEMP DEBUT 0. FIN 10. PAS 0.01\n"
    text += "SOLS 1\n"
    text += "DIRE SOLS 1\n" + ex.six_per_line([1.0, 0.0, 0.0])
    text += "TYPE SOLS 1 ACCE\n"
    text += "FONC SOLS 1 %d\n" % STEPS
    pairs = []
    for n, value in enumerate(signal):
        pairs += [n * DT, value]
    return text + ex.six_per_line(pairs)


def results(signal):
    instants = [n * DT for n in range(STEPS)]
    rows = [ex.time_response(signal, DT, f, z) for f, z, _ in ex.ROW_OSCILLATORS]
    for q, (suffix, word) in enumerate(ex.QUANTITIES):
        blocks = []
        for field, share in enumerate(ex.FIELD_SHARE, start=1):
            for row, (_, _, gain) in enumerate(ex.ROW_OSCILLATORS, start=1):
                values = [share * gain * v for v in rows[row - 1][q]]
                title = " MVFD %s  CHAMP %2d  UI %3d" % (word, field, row)
                blocks.append(ex.time_block(title, instants, values))
        with open(os.path.join(here, "seisme.01.mvfd." + suffix), "w") as out:
            out.write("".join(blocks))


signal = accelerogram()
with open(os.path.join(here, "exchange.murve"), "w") as out:
    out.write(exchange(signal))
results(signal)
