#!/usr/bin/env python3
"""Compressed input files are refused at once, status 2, with one located
line that names the file and says how to decompress it (and, for the files
that the run only reads, that a process substitution also works), before
any file is written; the same inputs decompressed through a process
substitution give the run's usual files. A text that starts as bzip2 does
("BZh9") is not taken for one.

usage: compressed_inputs.py EXAMPLES_DIR GTMURVE PTMURVE WORK_DIR
"""
import bz2
import gzip
import lzma
import os
import shutil
import subprocess
import sys

COMPRESSORS = {
    "gzip": (lambda data: gzip.compress(data, mtime=0), "zcat"),
    "xz": (lzma.compress, "xzcat"),
    "bzip2": (bz2.compress, "bzcat"),
    # The frame's magic number, then bytes: no compressor is needed to make one.
    "zstd": (lambda data: b"\x28\xb5\x2f\xfd" + bytes(range(64)), "zstdcat"),
}

# Which file of which example, by which compressor, and whether a process
# substitution can stand for it.
CASES = [
    ("seismic-time", "gtmurve", "exchange.murve", "gzip", True),
    ("seismic-time", "gtmurve", "options.velk", "xz", True),
    ("inclined-waves", "gtmurve", "soil.solg5", "bzip2", False),
    ("seismic-time", "gtmurve", "exchange.murve", "zstd", True),
    ("seismic-time", "ptmurve", "seisme.01.mvfd.a", "gzip", False),
    ("seismic-time", "ptmurve", "seisme.hovr", "xz", False),
]


def run(program, folder, answers):
    with open(os.path.join(folder, answers), "rb") as given:
        return subprocess.run([program], cwd=folder, stdin=given, capture_output=True)


def listing(folder):
    return {name: open(os.path.join(folder, name), "rb").read() for name in os.listdir(folder)}


def main():
    examples, gtmurve, ptmurve, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []
    for number, (example, program, name, compressor, stream) in enumerate(CASES):
        label = f"{program} {name} by {compressor}"
        folder = os.path.join(work, f"{number}-{example}")
        shutil.copytree(os.path.join(examples, example), folder)
        if program == "ptmurve":
            if run(gtmurve, folder, "gtmurve.answers").returncode != 0:
                failures.append(f"{label}: gtmurve failed")
                continue
        path = os.path.join(folder, name)
        compress, decompressor = COMPRESSORS[compressor]
        with open(path, "rb") as original:
            data = original.read()
        with open(path, "wb") as spoilt:
            spoilt.write(compress(data))
        before = listing(folder)
        binary = gtmurve if program == "gtmurve" else ptmurve
        result = run(binary, folder, f"{program}.answers")
        expected = (f"{program}: {name}:1: fichier compresse, illisible tel quel : le "
                    f"decompresser dans un fichier ({decompressor} {name} > FICHIER) et donner "
                    f"FICHIER a sa place")
        expected += (f", ou donner <({decompressor} {name})\n" if stream else
                     f" (ici <({decompressor} {name}) ne convient pas)\n")
        stderr = result.stderr.decode("latin-1")
        if result.returncode != 2:
            failures.append(f"{label}: status {result.returncode}, not 2")
        if not stderr.startswith(expected):
            failures.append(f"{label}: standard error\n{stderr}\nexpected it to start with\n"
                            f"{expected}")
        if any(byte < 0x20 and byte != 0x0a for byte in result.stdout + result.stderr):
            failures.append(f"{label}: a raw control byte was written")
        after = listing(folder)
        if program == "gtmurve" and after != before:
            changed = sorted(set(after) ^ set(before)) or "contents"
            failures.append(f"{label}: files were written: {changed}")

    # The compressed exchange file through a process substitution: the files
    # of the run on the file itself.
    example = os.path.join(examples, "seismic-time")
    plain = os.path.join(work, "plain")
    shutil.copytree(example, plain)
    substituted = os.path.join(work, "substituted")
    shutil.copytree(example, substituted)
    with open(os.path.join(substituted, "exchange.murve"), "rb") as original:
        data = original.read()
    with open(os.path.join(substituted, "exchange.murve.gz"), "wb") as packed:
        packed.write(gzip.compress(data, mtime=0))
    os.remove(os.path.join(substituted, "exchange.murve"))
    arguments = "--name seisme --dir . --options options.velk --soil soil.solg5"
    subprocess.run(f"'{gtmurve}' --exchange exchange.murve {arguments} > /dev/null 2>&1",
                   shell=True, cwd=plain, check=True, executable="/bin/bash")
    status = subprocess.run(
        f"'{gtmurve}' --exchange <(zcat exchange.murve.gz) {arguments} > /dev/null 2>&1",
        shell=True, cwd=substituted, executable="/bin/bash").returncode
    os.remove(os.path.join(substituted, "exchange.murve.gz"))
    os.remove(os.path.join(plain, "exchange.murve"))
    if status != 0 or listing(plain) != listing(substituted):
        failures.append(f"<(zcat ...): status {status}, or files other than the plain run's")

    # A text that only starts as bzip2 does is read as text (and refused as
    # an options file for what it holds, not for its first bytes).
    folder = os.path.join(work, "bzip2-lookalike")
    shutil.copytree(example, folder)
    with open(os.path.join(folder, "options.velk"), "rb") as options:
        data = options.read()
    with open(os.path.join(folder, "options.velk"), "wb") as options:
        options.write(b"BZh91AY&SX\n" + data)
    result = run(gtmurve, folder, "gtmurve.answers")
    if b"compresse" in result.stderr:
        failures.append("a text starting with BZh9 is taken for bzip2")

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if failures:
        return 1
    print("compressed inputs: refused at once, status 2, with what to do")
    return 0


if __name__ == "__main__":
    sys.exit(main())
