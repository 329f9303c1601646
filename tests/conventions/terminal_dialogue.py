#!/usr/bin/env python3
"""The dialogue of both programs on a terminal: each run in a real
pseudo-terminal, answering each question only once it is on the screen.

An exchange or soil file answer that names no readable file is said at once
and the question asked again; the two result-file lines of an impedance run
get their prompts; --quiet still asks the questions; the files written are
those of the same run from redirected input. No raw control byte of an
input reaches the terminal through a trace.

usage: terminal_dialogue.py EXAMPLES_DIR GTMURVE PTMURVE WORK_DIR
"""
import filecmp
import os
import pty
import select
import shutil
import subprocess
import sys
import time

TIMEOUT = 20.0


class Terminal:
    """A program on the slave side of a pseudo-terminal, read and typed at
    from the master side."""

    def __init__(self, arguments, folder):
        self.master, slave = pty.openpty()
        self.process = subprocess.Popen(arguments, cwd=folder, stdin=slave, stdout=slave,
                                        stderr=slave, close_fds=True)
        os.close(slave)
        self.screen = ""
        self.seen = 0

    def read_some(self, deadline):
        ready, _, _ = select.select([self.master], [], [], max(0.0, deadline - time.time()))
        if not ready:
            return False
        try:
            data = os.read(self.master, 4096)
        except OSError:  # the program has ended and closed the terminal
            return False
        if not data:
            return False
        self.screen += data.decode("latin-1").replace("\r\n", "\n")
        return True

    def wait_for(self, text):
        """Everything shown since the last wait, up to and with `text`."""
        deadline = time.time() + TIMEOUT
        while text not in self.screen[self.seen:]:
            if not self.read_some(deadline):
                raise AssertionError(f"never shown: {text!r}; the screen:\n{self.screen}")
        end = self.screen.index(text, self.seen) + len(text)
        shown, self.seen = self.screen[self.seen:end], end
        return shown

    def answer(self, line):
        os.write(self.master, (line + "\n").encode())

    def finish(self):
        deadline = time.time() + TIMEOUT
        while self.read_some(deadline):
            pass
        status = self.process.wait(timeout=TIMEOUT)
        os.close(self.master)
        return status, self.screen[self.seen:]


def fresh_copy(example, work, name):
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(example, folder)
    return folder


def same_files(left, right):
    comparison = filecmp.dircmp(left, right)
    mismatch = filecmp.cmpfiles(left, right, comparison.common_files, shallow=False)[1]
    return not comparison.left_only and not comparison.right_only and not mismatch


def redirected_run(program, folder, answers):
    with open(os.path.join(folder, answers), "rb") as given:
        subprocess.run([program], cwd=folder, stdin=given, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)


def main():
    examples, gtmurve, ptmurve, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    for quiet in ([], ["--quiet"]):
        label = "seismic-time" + (" --quiet" if quiet else "")
        example = os.path.join(examples, "seismic-time")
        expected = fresh_copy(example, work, "expected")
        redirected_run(gtmurve, expected, "gtmurve.answers")
        answers = open(os.path.join(example, "gtmurve.answers")).read().splitlines()
        folder = fresh_copy(example, work, "terminal" + "".join(quiet))
        terminal = Terminal([gtmurve] + quiet, folder)
        terminal.wait_for("fichier entree murve")
        terminal.answer("echange.murve")
        shown = terminal.wait_for("fichier entree murve")
        check("gtmurve: echange.murve: " in shown,
              f"{label}: the missing exchange file is not said at once: {shown!r}")
        terminal.answer("soil.solg5/")
        shown = terminal.wait_for("fichier entree murve")
        check("gtmurve: soil.solg5/: " in shown,
              f"{label}: an answer that names no file is not said: {shown!r}")
        terminal.answer(".")
        shown = terminal.wait_for("fichier entree murve")
        check("gtmurve: .: " in shown, f"{label}: a folder is taken for a file: {shown!r}")
        terminal.answer(answers[0])
        for question, line in zip(["nom generique des fichiers VELK", "base de stockage",
                                   "nom du fichier options de VELK",
                                   "est-ce un calcul des impedances ? (o/n)"], answers[1:5]):
            terminal.wait_for(question)
            terminal.answer(line)
        terminal.wait_for("nom du fichier de donnees du sol")
        terminal.answer("sol.solg5")
        shown = terminal.wait_for("nom du fichier de donnees du sol")
        check("gtmurve: sol.solg5: " in shown,
              f"{label}: the missing soil file is not said at once: {shown!r}")
        terminal.answer(answers[5])
        status, rest = terminal.finish()
        check(status == 0, f"{label}: status {status}; the screen:\n{terminal.screen}")
        check(("motcle" in rest) == (not quiet),
              f"{label}: the traces {'are' if quiet else 'are not'} shown")
        check(same_files(expected, folder), f"{label}: the files differ from the redirected run's")
        shutil.rmtree(expected)

    # An impedance run: the two result-file lines get their prompts, each
    # before its line is read.
    example = os.path.join(examples, "impedance")
    answers = open(os.path.join(example, "gtmurve.answers")).read().splitlines()
    expected = fresh_copy(example, work, "impedance-expected")
    redirected_run(gtmurve, expected, "gtmurve.answers")
    folder = fresh_copy(example, work, "impedance-terminal")
    terminal = Terminal([gtmurve], folder)
    questions = ["fichier entree murve", "nom generique des fichiers VELK", "base de stockage",
                 "nom du fichier options de VELK", "est-ce un calcul des impedances ? (o/n)",
                 "fichier resultat des impedances", "fichier resultat des forces",
                 "nom du fichier de donnees du sol"]
    for question, line in zip(questions, answers):
        terminal.wait_for(question)
        terminal.answer(line)
    status, _ = terminal.finish()
    check(status == 0, f"impedance: status {status}; the screen:\n{terminal.screen}")
    check(same_files(expected, folder), "impedance: the files differ from the redirected run's")

    # ptmurve asks its two questions on the terminal too.
    example = os.path.join(examples, "seismic-time")
    folder = fresh_copy(example, work, "ptmurve-terminal")
    redirected_run(gtmurve, folder, "gtmurve.answers")
    answers = open(os.path.join(example, "ptmurve.answers")).read().splitlines()
    terminal = Terminal([ptmurve, "-q"], folder)
    for question, line in zip(["fichier de sortie murve", "nom generique des fichiers VELK"],
                              answers):
        terminal.wait_for(question)
        terminal.answer(line)
    status, _ = terminal.finish()
    check(status == 0, f"ptmurve: status {status}; the screen:\n{terminal.screen}")

    # An escape sequence in the options file: the keyword's trace and the
    # refusal's lines show it escaped, and the terminal gets no raw escape.
    folder = fresh_copy(example, work, "escape-terminal")
    with open(os.path.join(folder, "options.velk"), "ab") as options:
        options.write(b"\x1b[2J\x07\n")
    terminal = Terminal([gtmurve, "--exchange", "exchange.murve", "--name", "seisme", "--dir",
                         ".", "--options", "options.velk", "--soil", "soil.solg5"], folder)
    status, _ = terminal.finish()
    check(status == 1, f"escape: status {status}, not 1")
    check("\x1b" not in terminal.screen and "\x07" not in terminal.screen,
          f"escape: a raw control byte reached the terminal: {terminal.screen!r}")
    check(" motcle \\x1b[2J" in terminal.screen,
          f"escape: the keyword's trace is not escaped: {terminal.screen!r}")

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    if failures:
        return 1
    print("the dialogue on a terminal: as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
