#!/usr/bin/env python3
"""One run of the real varnok-prog through the emulated parallel port, its questions answered on a
pseudo-terminal that is its controlling terminal, stdin from /dev/null, stdout to a file and
stderr to a pipe (or to the terminal). Judges the exit status, the texts, the chip and the port's
log; exits non-zero with the reason on the first fault.

Usage: prog-device-run.py CASE VARNOK_PROG PRELOAD_LIBRARY FIXTURES_DIR
  exact-877     lvp_off.hex on a PIC16F877: the chip exact, the progress lines on the pipe
  id-eeprom     ID words, EEPROM data and a protecting configuration word, on a PIC16F877
  part-a        the same file on a PIC16F877A, "--part 877A"
  fast          "--fast", stderr on the terminal: the progress redrawn in place
  yes           "--yes" with no terminal at all, the jumper held in PRGM from the start
  no-terminal   no terminal and no "--yes": refused before the port is opened
  no-terminal-bad-file
                the same with a file that has a bad checksum: only the file's line error
  no-part       "--part" missing: refused with the choices, the port never opened
  no-node, denied, busy, held
                a refused port: the French reason, status 2, no jumper prompt, nothing written
  vanish        the port disappears mid-run: status 2, the port released
  sigint        SIGINT mid-run: status 130, the chip held in reset, the port released
  sigterm-prompt SIGTERM while the jumper prompt waits: the question given up, status 143, the
                chip unchanged
  notice        the protection notice of an A part, declined: status 3, the port never opened
  notice-4k     a file past a 4K part's EEPROM: the notice for its single byte, accepted
  notice-4k-no  the same notice declined: status 3, the port never opened
  jumper-no     the jumper prompt answered "n": status 3, nothing written after the claim
  card-address, card-node, card-decimal
                the kernel listing only a PCIe card, parport0 at 0xD010: "--port 0xD010",
                "--port /dev/parport0" and "--port 53264" (its base-addr) program it exactly
  card-lpt1     the same machine, no "--port": refused, naming the card and "--port 0xD010"
  card-parport1, card-highest
                the same machine, "--port /dev/parport1" (LPT2's usual node, which the kernel does
                not list) and "--port 0xFFFC" (the highest base): status 2, a port refusal naming
                the card, the port never opened
  two-ports     parport0 at 0x378 and parport1 at 0xD010: LPT1 programs parport0, "--port 0xd010"
                parport1, nothing written to the other
  slow-clock    "--slow-clock 100": the chip exact, no two register writes closer than 100 µs
  raw           no /dev/parport0 (ppdev not loaded), raw I/O allowed, the port left by its firmware
                with its data lines as inputs and its extended control register in ECP mode: the
                chip exact, no data write lost, that register given back its mode at the end
  raw-held      the same machine with the printer driver lp registered on the port: status 2,
                the refusal naming lp and its rmmod, the port never reached
  fast-a        "--fast" on a PIC16F877A: the chip exact and read back
  line-busy     the board's return line on pin 11 (BUSY): found, the chip read back
  no-line       a board without the return line: programmed as before, "non vérifiée"
  stuck-bit     bit 0 of word 0 reads 0: status 4, the difference listed, no configuration word
  many-differences a protected chip whose erase does nothing: status 4, the first 20
                differences listed, then their count
  other-part    a PIC16F877A on the board, "--part 877": status 5, refused before the erase
  jumper-normal the jumper left on NORMAL, the second try declined: status 5, the chip unchanged
  sigterm-fast-a SIGTERM right after the tenth Begin Programming Only of a fast PIC16F877A run:
                status 143, its block (words 72-79) written all the same, no violation
  sigterm-read-back
                SIGTERM in the read back of a fast PIC16F877A run: status 143, reset held, the
                port released, every word written but no configuration word, no violation
"""

import fcntl
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

JUMPER_PROMPT = "Placer le cavalier en mode PRGM et appuyez sur Entrée"
# Every board here brings PGD back on pin 10: the run reads the chip back.
FINAL_PROMPT = (r"Programmation terminée et vérifiée : \d+ mots, \d+ octets d'EEPROM, 4 mots ID et la "
                r"configuration relus identiques\. Enlever le cavalier PRGM et le placer en mode "
                r"NORMAL\.")
GO_ON = "Continuer ? [o/N] "
# After a notice that ends with its own question ("… Programmer quand même ?").
CHOICES = "[o/N] "


class Fault(Exception):
    pass


def check(condition, reason):
    if not condition:
        raise Fault(reason)


class Run:
    """varnok-prog started in a session of its own, with or without a controlling terminal."""

    def __init__(self, arguments, env, work, terminal=True, stderr_on_terminal=False):
        self.master = None
        self.texts = {"tty": b"", "err": b""}
        # Held open here until the program ends: with no side of the terminal open, reading it
        # fails until the program opens /dev/tty.
        slave = None
        if terminal:
            self.master, slave = pty.openpty()
        self.slave = slave

        def take_terminal():
            if slave is not None:
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)

        self.stdout = open(os.path.join(work, "stdout"), "wb")
        self.process = subprocess.Popen(
            arguments, env=env, stdin=subprocess.DEVNULL, stdout=self.stdout,
            stderr=slave if stderr_on_terminal else subprocess.PIPE,
            start_new_session=True, preexec_fn=take_terminal)
        self.sources = {}
        if self.master is not None:
            self.sources[self.master] = "tty"
        if self.process.stderr is not None:
            self.sources[self.process.stderr.fileno()] = "err"

    def text(self, source):
        return self.texts[source].decode("utf-8", "replace")

    def _read(self, timeout):
        ready, _, _ = select.select(list(self.sources), [], [], timeout)
        for fd in ready:
            try:
                data = os.read(fd, 4096)
            except OSError:  # the terminal's other side is gone
                data = b""
            if data:
                self.texts[self.sources[fd]] += data
            else:
                del self.sources[fd]

    def expect(self, source, pattern, timeout=60):
        """Reads until the text of `source` matches `pattern`."""
        end = time.monotonic() + timeout
        while not re.search(pattern, self.text(source)):
            check(self.sources and time.monotonic() < end,
                  f"« {pattern} » attendu sur {source} ; lu :\n{self.text(source)}\n"
                  f"erreur standard :\n{self.text('err')}")
            self._read(max(0.0, end - time.monotonic()))

    def answer(self, line):
        os.write(self.master, line.encode() + b"\n")

    def finish(self, timeout=120):
        end = time.monotonic() + timeout
        while self.process.poll() is None and time.monotonic() < end:
            self._read(0.05)
        if self.process.poll() is None:
            self.process.kill()
            raise Fault("varnok-prog ne se termine pas")
        if self.slave is not None:
            os.close(self.slave)
        while self.sources:
            self._read(0.5)
        self.stdout.close()
        return self.process.returncode


def read_log(work, node="parport0"):
    path = os.path.join(work, node + ".log")
    if not os.path.exists(path):
        return None
    with open(path) as log:
        return dict(line.split("=", 1) for line in log.read().splitlines() if "=" in line)


def same_file(a, b):
    with open(a) as first, open(b) as second:
        return first.read() == second.read()


def expect_status(status, wanted, run):
    check(status == wanted, f"code {status} au lieu de {wanted} ; erreur standard :\n"
                            f"{run.text('err')}\nterminal :\n{run.text('tty')}")


def expect_released(log):
    check(log is not None, "port jamais ouvert")
    check(log["releases"] == "1" and log["claimed"] == "0", f"port non libéré : {log}")


def expect_untouched(work):
    log = read_log(work)
    check(log is None or log["writes"] == "0", f"le port a été écrit : {log}")


def expect_chip_unchanged(work):
    """The chip as it was: blank, its configuration word erased."""
    with open(os.path.join(work, "parport0.hex")) as chip:
        check(chip.read() == ":02400E00FF3F72\n:00000001FF\n", "puce modifiée")


def expect_question(run, question):
    """Waits for `question` as the terminal's last line, whole."""
    run.expect("tty", r"(^|\n)" + re.escape(question) + r"$")


def burn(run, jumper_pid, answer_notices=(), final_prompt=FINAL_PROMPT):
    """Answers the notices given (their question, the answer), then the jumper prompt and the
    final message as a user does."""
    for question, answer in answer_notices:
        expect_question(run, question)
        run.answer(answer)
    run.expect("tty", re.escape(JUMPER_PROMPT))
    os.kill(jumper_pid, signal.SIGUSR1)
    run.answer("")
    run.expect("tty", final_prompt)
    os.kill(jumper_pid, signal.SIGUSR2)
    run.answer("")


def expect_chip(work, fixtures, image, log, node="parport0"):
    check(log["violations"] == "0", f"violations : {log}")
    check(same_file(os.path.join(fixtures, image + ".expected.hex"),
                    os.path.join(work, node + ".hex")), "mémoire du composant inattendue")
    expect_released(log)


def write_times(work, node="parport0"):
    """The time of each register write, in microseconds."""
    with open(os.path.join(work, node + ".trace")) as trace:
        return [int(line.split()[0].replace(".", "")) for line in trace
                if line.split()[1:2] == ["W"]]


def planned_duration(err):
    """The seconds of the plan's "durée : 4,8 s (les attentes de la programmation et de la
    relecture)", given once the run has looked for the return line."""
    shown = re.search(r"^durée : (.*) \(les attentes de la programmation et de la relecture\)$",
                      err, re.M)
    check(shown, f"plan sans durée :\n{err}")
    parts = re.fullmatch(r"(?:(\d+) min )?(\d+(?:,\d)?) (s|ms)", shown.group(1))
    check(parts, f"durée illisible : {shown.group(1)}")
    minutes, amount, unit = parts.groups()
    seconds = float(amount.replace(",", ".")) / (1000 if unit == "ms" else 1)
    return int(minutes or 0) * 60 + seconds


def chip_config(work, node="parport0"):
    """The chip's configuration word, from its Intel HEX image."""
    with open(os.path.join(work, node + ".hex")) as chip:
        for line in chip:
            data = bytes.fromhex(line.strip()[1:])
            if data[3] == 0 and int.from_bytes(data[1:3], "big") == 0x400E:
                return data[4] | data[5] << 8
    return None


def chip_words(work, node="parport0"):
    """The chip's program words, from its Intel HEX image."""
    words = {}
    with open(os.path.join(work, node + ".hex")) as chip:
        for line in chip:
            data = bytes.fromhex(line.strip()[1:])
            address, kind = int.from_bytes(data[1:3], "big"), data[3]
            if kind == 0 and address < 0x4000:
                for i in range(0, data[0], 2):
                    words[(address + i) // 2] = data[4 + i] | data[5 + i] << 8
    return words


def clear_reports(work):
    for name in os.listdir(work):
        if name.startswith("parport"):
            os.remove(os.path.join(work, name))


def progress_lines(err):
    lines = [line for line in err.splitlines() if line.startswith("progression : ")]
    check(lines, f"aucune ligne de progression :\n{err}")
    check(all(re.fullmatch(r"progression : \d+ %( \(Vérification\))?(, .*)?", line)
              for line in lines),
          f"ligne de progression mal formée :\n{err}")
    check(re.fullmatch(r"progression : 100 %, durée : (\d+ ms|\d+,\d s)", lines[-1]),
          f"dernière ligne sans la durée : {lines[-1]}")
    return lines


def main(case, program, preload, fixtures):
    work = tempfile.mkdtemp()
    try:
        env = dict(os.environ, VARNOK_EMULATION_DIR=work, LD_PRELOAD=preload, LC_ALL="C.UTF-8",
                   VARNOK_EMULATED_PORTS="0x378", VARNOK_EMULATED_FAULT="",
                   VARNOK_EMULATED_VANISH_AFTER="1000", VARNOK_EMULATED_PART="877")

        def start(options, hex_name, **kwargs):
            return Run([program, *options, "--", os.path.join(fixtures, hex_name)], env, work,
                       **kwargs)

        if case in ("exact-877", "id-eeprom", "part-a", "fast"):
            image = "lvp_off" if case == "exact-877" else "two_rows" if case == "fast" else "id_eeprom"
            part = "877A" if case == "part-a" else "877"
            env["VARNOK_EMULATED_PART"] = part
            options = ["--part", part] + (["--fast"] if case == "fast" else [])
            run = start(options, image + ".hex", stderr_on_terminal=case == "fast")
            # two_rows.hex has no configuration word: its notice comes first.
            burn(run, run.process.pid, answer_notices=[(CHOICES, "o")] if case == "fast" else [])
            expect_status(run.finish(), 0, run)
            log = read_log(work)
            expect_chip(work, fixtures, image, log)
            if case == "fast":
                # The search for the return line 8, the device ID 163, erase 297, configuration
                # 144, restart 3, then 68 per word but 12 for the blank one. Read back: restart 3,
                # 16 addresses of a word and an EEPROM byte (44 writes each, the increment 12),
                # 240 of a byte alone, restart and Load Configuration 47, the four ID words and
                # the configuration word (its 131 writes to reach it, 44, 1 for D6 and D7).
                programmed = 8 + 163 + 297 + 144 + 3 + 15 * 68 + 12
                read_back = 3 + 16 * (44 + 44 + 12) + 240 * (44 + 12) + 47 + 4 * (44 + 12) + 176
                check(log["writes"] == str(programmed + read_back), f"écritures : {log}")
                tty = run.text("tty")
                last = re.search(r"100 %, durée : (\d+ ms|\d+,\d s)\x1b\[K\r?\n", tty)
                check("\r[" in tty and last,
                      f"barre de progression attendue sur le terminal :\n{tty!r}")
            else:
                progress_lines(run.text("err"))
            err = run.text("tty" if case == "fast" else "err")
            check(f"composant : PIC16F{part}, port LPT1 (0x0378)" in err, f"résumé :\n{err}")
            decoded = r"^(Configuration 0x[0-9A-F]{4}|Aucun mot de configuration dans le fichier : 0x3FFF) : "
            check(re.search(decoded, err, re.M), f"résumé :\n{err}")
        elif case in ("fast-a", "line-busy", "no-line"):
            part = "877A" if case == "fast-a" else "877"
            env["VARNOK_EMULATED_PART"] = part
            env["VARNOK_EMULATED_LINE"] = {"fast-a": "ack", "line-busy": "busy",
                                           "no-line": "none"}[case]
            options = ["--part", part] + (["--fast"] if case == "fast-a" else [])
            run = start(options, "id_eeprom.hex")
            burn(run, run.process.pid, final_prompt=re.escape(
                "Programmation terminée ... Enlever le cavalier PRGM et le placer en mode NORMAL.")
                 if case == "no-line" else FINAL_PROMPT)
            expect_status(run.finish(), 0, run)
            expect_chip(work, fixtures, "id_eeprom", read_log(work))
            last = ("non vérifiée (aucune ligne de retour)" if case == "no-line" else
                    f"vérifiée (PIC16F{part} rév. 8)")
            check(run.text("err").endswith(f"varnok-prog : programmation {last}\n"),
                  f"fin de l'erreur standard :\n{run.text('err')}")
            # The plan, once the run has looked for the line, counts the read back where the
            # board has one.
            waits = ("programmation" if case == "no-line" else
                     "programmation et de la relecture")
            check(re.search(rf"^durée : .* \(les attentes de la {waits}\)$", run.text("err"), re.M),
                  f"durée de la programmation attendue :\n{run.text('err')}")
        elif case == "many-differences":
            env.update(VARNOK_EMULATED_JUMPER="prgm", VARNOK_EMULATED_CHIP="protected",
                       VARNOK_EMULATED_ERASE="none")
            run = start(["--part", "877", "--yes"], "lvp_off.hex", terminal=False)
            expect_status(run.finish(), 4, run)
            err = run.text("err")
            listed = [line for line in err.splitlines() if line.startswith("différence: ")]
            check(len(listed) == 20, f"{len(listed)} différences listées :\n{err}")
            check(re.search(r"^… et \d+ autres différences$", err, re.M),
                  f"nombre des autres différences attendu :\n{err}")
        elif case in ("stuck-bit", "other-part", "jumper-normal"):
            env["VARNOK_EMULATED_JUMPER"] = "normal" if case == "jumper-normal" else "prgm"
            env["VARNOK_EMULATED_PART"] = "877A" if case == "other-part" else "877"
            if case == "stuck-bit":
                env["VARNOK_EMULATED_STUCK_BIT"] = "0:0=0"
            terminal = case == "jumper-normal"
            run = start(["--part", "877"] + ([] if terminal else ["--yes"]), "lvp_off.hex",
                        terminal=terminal)
            if terminal:
                run.expect("tty", re.escape(JUMPER_PROMPT))
                run.answer("")
                expect_question(run, "Réessayer ? [o/N] ")
                run.answer("n")
            expect_status(run.finish(), 4 if case == "stuck-bit" else 5, run)
            log = read_log(work)
            expect_released(log)
            check(log["chip_in_programming_mode"] == "0", f"puce hors reset : {log}")
            wanted = {
                "stuck-bit": "différence: 0x0000 : lu 0x2804, attendu 0x2805\nvarnok-prog : erreur "
                             ": Vérification échouée : 1 mot différent, à 0x0000 : lu 0x2804, "
                             "attendu 0x2805 ; mot de configuration non écrit, programmation "
                             "arrêtée",
                "other-part": "varnok-prog : erreur : la puce est un PIC16F877A (identifiant "
                              "0x0E28, révision 8), pas un PIC16F877 : relancez avec --part 877A, "
                              "programmation non commencée, puce inchangée",
                "jumper-normal": "varnok-prog : erreur : La puce ne répond pas (identifiant lu "
                                 "0x3FFF) : cavalier sur PRGM ? alimentation ? LVP encore actif "
                                 "sur cette puce ?, programmation non commencée, puce inchangée",
            }[case]
            check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
            if case == "stuck-bit":
                with open(os.path.join(work, "parport0.hex")) as chip:
                    check(":02400E00FF3F72" in chip.read(), "mot de configuration écrit")
            else:
                # The search for the return line and the read of the device ID, no erase.
                expect_chip_unchanged(work)
        elif case == "yes":
            env["VARNOK_EMULATED_JUMPER"] = "prgm"
            run = start(["--part=877", "--yes"], "lvp_off.hex", terminal=False)
            expect_status(run.finish(), 0, run)
            expect_chip(work, fixtures, "lvp_off", read_log(work))
            progress_lines(run.text("err"))
        elif case in ("no-terminal", "no-terminal-bad-file", "no-part"):
            options = ["--fast"] if case == "no-part" else ["--part", "877"]
            hex_name = "bad_checksum.hex" if case == "no-terminal-bad-file" else "lvp_off.hex"
            run = start(options, hex_name, terminal=False)
            expect_status(run.finish(), 1, run)
            wanted = {
                "no-terminal": "relancez avec --yes",
                "no-terminal-bad-file":
                    os.path.join(fixtures, hex_name) + ":3: erreur: somme de contrôle incorrecte.\n",
                "no-part": "l'option --part est obligatoire : 873, 874, 876, 877, 873A, 874A, 876A ou 877A",
            }[case]
            check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
            if case == "no-terminal-bad-file":
                check("aucun terminal" not in run.text("err"),
                      f"refus du terminal malgré le fichier refusé :\n{run.text('err')}")
            check(read_log(work) is None, "port ouvert")
        elif case in ("no-node", "denied", "busy", "held"):
            env["VARNOK_EMULATED_FAULT"] = case
            reasons = {
                "no-node": "Port LPT1 (0x0378) inaccessible : /dev/parport0 n'existe pas.",
                "denied": "Port LPT1 (0x0378) inaccessible : accès refusé à /dev/parport0.",
                "busy": "Port LPT1 (0x0378) occupé : un autre pilote ou programme le tient",
                "held": "Port LPT1 (0x0378) occupé : un autre pilote ou programme le tient",
            }
            run = start(["--part", "877"], "lvp_off.hex")
            expect_status(run.finish(), 2, run)
            check("erreur: " + reasons[case] in run.text("err"), f"refus :\n{run.text('err')}")
            check(JUMPER_PROMPT not in run.text("tty"), "invite du cavalier malgré le refus")
            expect_untouched(work)
        elif case in ("raw", "raw-held"):
            env.update(VARNOK_EMULATED_FAULT="no-node", VARNOK_EMULATED_RAW_IO="1",
                       VARNOK_EMULATED_JUMPER="prgm",
                       VARNOK_EMULATED_DRIVER="lp" if case == "raw-held" else "")
            run = start(["--part", "877", "--yes"], "lvp_off.hex", terminal=False)
            if case == "raw-held":
                expect_status(run.finish(), 2, run)
                wanted = ("erreur: Port LPT1 (0x0378) occupé : le pilote lp le tient (« rmmod lp » "
                          "le décharge)")
                check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
                check(read_log(work) is None, "port atteint derrière lp")
            else:
                expect_status(run.finish(), 0, run)
                log = read_log(work)
                expect_chip(work, fixtures, "lvp_off", log)
                check(log["raw_undriven_writes"] == "0", f"données non émises : {log}")
                check(log["raw_ecr"] == "0x75", f"mode du port non rendu : {log}")
        elif case == "vanish":
            env["VARNOK_EMULATED_FAULT"] = "vanish"
            run = start(["--part", "877"], "lvp_off.hex")
            run.expect("tty", re.escape(JUMPER_PROMPT))
            os.kill(run.process.pid, signal.SIGUSR1)
            run.answer("")
            expect_status(run.finish(), 2, run)
            wanted = "Écriture impossible sur le port LPT1 (0x0378) : périphérique absent"
            check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
            log = read_log(work)
            expect_released(log)
            check(log["writes"] == "1000" and log["refused_writes"] == "1", f"écritures : {log}")
        elif case == "sigint":
            run = start(["--part", "877", "--fast"], "words_256.hex")
            run.expect("tty", re.escape(JUMPER_PROMPT))
            os.kill(run.process.pid, signal.SIGUSR1)
            run.answer("")
            run.expect("err", r"progression : [1-9]\d %")
            os.kill(run.process.pid, signal.SIGINT)
            expect_status(run.finish(), 130, run)
            wanted = ("varnok-prog : signal SIGINT reçu, programmation arrêtée, puce partiellement "
                      "programmée et maintenue en reset, port libéré.")
            check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
            log = read_log(work)
            expect_released(log)
            # Reset held: MCLR low (control bit 0 set), clock and data low.
            check(int(log["control"], 16) & 1 and log["data"] == "0x00", f"pas en reset : {log}")
            check(log["violations"] == "0", f"violations : {log}")
        elif case == "terminal-lines":
            # Ctrl+D at the prompt and Ctrl+C on the progress bar, typed at the terminal that also
            # shows the messages: the end's line starts a line of its own.
            run = start(["--part", "877"], "lvp_off.hex", stderr_on_terminal=True)
            run.expect("tty", re.escape(JUMPER_PROMPT))
            os.write(run.master, b"\x04")
            expect_status(run.finish(), 3, run)
            check(re.search(r"\)  ?\r?\nvarnok-prog : invite du cavalier refusée", run.text("tty")),
                  f"fin sur la ligne de l'invite :\n{run.text('tty')!r}")
            clear_reports(work)
            run = start(["--part", "877", "--fast"], "words_256.hex", stderr_on_terminal=True)
            run.expect("tty", re.escape(JUMPER_PROMPT))
            os.kill(run.process.pid, signal.SIGUSR1)
            run.answer("")
            run.expect("tty", r"\] [1-9]\d %")
            os.write(run.master, b"\x03")
            expect_status(run.finish(), 130, run)
            check(re.search(r"\x1b\[K(\^C)?\r?\nvarnok-prog : signal SIGINT reçu", run.text("tty")),
                  f"fin sur la ligne de progression :\n{run.text('tty')!r}")
            expect_released(read_log(work))
        elif case == "sigterm-prompt":
            run = start(["--part", "877"], "lvp_off.hex")
            run.expect("tty", re.escape(JUMPER_PROMPT))
            os.kill(run.process.pid, signal.SIGTERM)
            expect_status(run.finish(), 143, run)
            wanted = ("varnok-prog : signal SIGTERM reçu, programmation non commencée, puce "
                      "inchangée et maintenue en reset, port libéré.")
            check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
            expect_released(read_log(work))
            expect_chip_unchanged(work)
        elif case == "notice":
            env["VARNOK_EMULATED_PART"] = "877A"
            run = start(["--part", "877A"], "upper_half_protected.hex")
            expect_question(run, CHOICES)
            run.answer("n")
            expect_status(run.finish(), 3, run)
            err = run.text("err")
            for wanted in ("avis: Le mot de configuration 0x1FD2 protège toute la mémoire d'un "
                           "PIC16F87xA",
                           "varnok-prog : avis refusé, programmation non commencée, port non ouvert."):
                check(wanted in err, f"« {wanted} » attendu :\n{err}")
            check(read_log(work) is None, "port ouvert après l'avis refusé")
        elif case == "notice-4k":
            env["VARNOK_EMULATED_PART"] = "873"
            run = start(["--part", "873"], "eeprom_past_128.hex")
            # The 4K part's notice, then that of the missing configuration word.
            burn(run, run.process.pid, answer_notices=[(GO_ON, "o"), (CHOICES, "o")])
            expect_status(run.finish(), 0, run)
            wanted = ("avis: les octets EEPROM du fichier vont jusqu'à 0x0080, au-delà des 128 "
                      "octets EEPROM du PIC16F873 (0x0000 à 0x007F) : la programmation écrit son "
                      "octet EEPROM 0x0080 par-dessus 0x0000\n")
            check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
            expect_released(read_log(work))
        elif case == "notice-4k-no":
            env["VARNOK_EMULATED_PART"] = "873"
            run = start(["--part", "873"], "eeprom_past_128.hex")
            expect_question(run, GO_ON)
            run.answer("n")
            expect_status(run.finish(), 3, run)
            wanted = "varnok-prog : avis refusé, programmation non commencée, port non ouvert."
            check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
            check(read_log(work) is None, "port ouvert après l'avis refusé")
        elif case == "jumper-no":
            run = start(["--part", "877"], "lvp_off.hex")
            run.expect("tty", re.escape(JUMPER_PROMPT))
            run.answer("n")
            expect_status(run.finish(), 3, run)
            check("varnok-prog : invite du cavalier refusée, programmation non commencée, rien n'a "
                  "été écrit, port libéré." in run.text("err"), f"fin attendue :\n{run.text('err')}")
            log = read_log(work)
            expect_released(log)
            # Only the search for the return line, the chip held in reset: 64, PGD high and low
            # three times.
            check(log["writes"] == "8", f"écrit après l'invite refusée : {log}")
        elif case in ("card-address", "card-node", "card-decimal", "card-lpt1", "card-parport1",
                      "card-highest"):
            env["VARNOK_EMULATED_PORTS"] = "0xD010"
            env["VARNOK_EMULATED_JUMPER"] = "prgm"
            port = {"card-address": ["--port", "0xD010"], "card-node": ["--port", "/dev/parport0"],
                    "card-decimal": ["--port", "53264"], "card-lpt1": [],
                    "card-parport1": ["--port", "/dev/parport1"],
                    "card-highest": ["--port", "0xFFFC"]}[case]
            run = start(["--part", "877", "--yes", *port], "lvp_off.hex", terminal=False)
            no_port_at = ("inaccessible : aucun port parallèle à cette adresse sur cette machine "
                          "(le noyau signale")
            refusals = {
                "card-lpt1": f"Port LPT1 (0x0378) {no_port_at}",
                "card-parport1": "Port /dev/parport1 inaccessible : le noyau ne signale pas "
                                 "parport1 (il signale",
                "card-highest": f"Port 0xFFFC {no_port_at}"}
            if case in refusals:
                expect_status(run.finish(), 2, run)
                wanted = (f"erreur: {refusals[case]} : parport0 (0xD010)). "
                          "Choisissez-le avec --port 0xD010.")
                check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
                check("menu" not in run.text("err"), f"un menu nommé :\n{run.text('err')}")
                expect_untouched(work)
            else:
                expect_status(run.finish(), 0, run)
                expect_chip(work, fixtures, "lvp_off", read_log(work))
                check("port parport0 (0xD010)" in run.text("err"), f"résumé :\n{run.text('err')}")
        elif case == "two-ports":
            env["VARNOK_EMULATED_PORTS"] = "0x378,0xD010"
            env["VARNOK_EMULATED_JUMPER"] = "prgm"
            for port, node, other in (([], "parport0", "parport1"),
                                      (["--port", "0xd010"], "parport1", "parport0")):
                clear_reports(work)
                run = start(["--part", "877", "--yes", *port], "lvp_off.hex", terminal=False)
                expect_status(run.finish(), 0, run)
                expect_chip(work, fixtures, "lvp_off", read_log(work, node), node)
                check(read_log(work, other) is None, f"{other} ouvert pour {node}")
        elif case == "slow-clock":
            env["VARNOK_EMULATED_JUMPER"] = "prgm"
            run = start(["--part", "877", "--yes", "--slow-clock", "100"], "one_record.hex",
                        terminal=False)
            expect_status(run.finish(), 0, run)
            expect_chip(work, fixtures, "one_record", read_log(work))
            check("horloge lente (100 µs par niveau)" in run.text("err"),
                  f"résumé :\n{run.text('err')}")
            times = write_times(work)
            closest = min(b - a for a, b in zip(times, times[1:]))
            check(closest >= 100, f"deux écritures à {closest} µs l'une de l'autre")
            # The planned duration holds every write of the run 100 µs: the same run without the
            # slow clock takes that less.
            held = planned_duration(run.text("err"))
            plain = start(["--part", "877", "--yes"], "one_record.hex", terminal=False)
            expect_status(plain.finish(), 0, plain)
            added = held - planned_duration(plain.text("err"))
            check(abs(added - len(times) * 100e-6) <= 0.1,
                  f"durée allongée de {added:.2f} s pour {len(times)} écritures tenues 100 µs")
        elif case == "sigint-notice":
            # A Ctrl+C before the port is opened leaves it alone.
            run = start(["--part", "877"], "two_rows.hex")
            expect_question(run, CHOICES)
            os.kill(run.process.pid, signal.SIGINT)
            expect_status(run.finish(), 130, run)
            wanted = ("varnok-prog : signal SIGINT reçu, programmation non commencée, port non "
                      "ouvert.")
            check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
            check(read_log(work) is None, "port ouvert après le signal")
        elif case == "vanish-a":
            env.update(VARNOK_EMULATED_PART="877A", VARNOK_EMULATED_JUMPER="prgm",
                       VARNOK_EMULATED_FAULT="vanish")
            run = start(["--part", "877A", "--fast", "--yes"], "words_256.hex", terminal=False)
            expect_status(run.finish(), 2, run)
            wanted = ("varnok-prog : erreur : Écriture impossible sur le port LPT1 (0x0378) : "
                      "périphérique absent, programmation arrêtée, puce partiellement programmée, "
                      "pas maintenue en reset (port inaccessible), port libéré.\n")
            check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
            log = read_log(work)
            expect_released(log)
            check(log["writes"] == "1000" and log["refused_writes"] == "1", f"écritures : {log}")
        elif case == "card-sigterm":
            env.update(VARNOK_EMULATED_PORTS="0xD010", VARNOK_EMULATED_JUMPER="prgm",
                       VARNOK_EMULATED_SIGNAL_AT="TERM@3000")
            run = start(["--part", "877", "--port", "0xD010", "--yes"], "words_256.hex",
                        terminal=False)
            expect_status(run.finish(), 143, run)
            log = read_log(work)
            expect_released(log)
            check(log["violations"] == "0", f"violations : {log}")
            check(int(log["control"], 16) & 1 and log["data"] == "0x00", f"pas en reset : {log}")
        elif case == "sigterm-fast-a":
            env.update(VARNOK_EMULATED_PART="877A", VARNOK_EMULATED_JUMPER="prgm",
                       VARNOK_EMULATED_SIGNAL_AT="TERM@4931")
            run = start(["--part", "877A", "--fast", "--yes"], "words_256.hex", terminal=False)
            expect_status(run.finish(), 143, run)
            log = read_log(work)
            expect_released(log)
            check(log["violations"] == "0", f"violations : {log}")
            words = chip_words(work)
            # words_256.hex holds 53 × n in word n.
            for n in range(72, 80):
                check(words.get(n) == 53 * n & 0x3FFF, f"mot {n} : {words.get(n)}")
            check(words.get(80, 0x3FFF) == 0x3FFF, "programmation poursuivie après le signal")
        elif case == "sigterm-read-back":
            # About two thirds of the run's 41,577 writes: the read back begins at write 15,357.
            env.update(VARNOK_EMULATED_PART="877A", VARNOK_EMULATED_JUMPER="prgm",
                       VARNOK_EMULATED_SIGNAL_AT="TERM@25000")
            run = start(["--part", "877A", "--fast", "--yes"], "words_256.hex", terminal=False)
            expect_status(run.finish(), 143, run)
            check("(Vérification)" in run.text("err"),
                  f"signal reçu avant la relecture :\n{run.text('err')}")
            wanted = "varnok-prog : signal SIGTERM reçu, programmation arrêtée"
            check(wanted in run.text("err"), f"« {wanted} » attendu :\n{run.text('err')}")
            log = read_log(work)
            expect_released(log)
            check(log["violations"] == "0", f"violations : {log}")
            check(int(log["control"], 16) & 1 and log["data"] == "0x00", f"pas en reset : {log}")
            words = chip_words(work)
            check(all(words.get(n) == 53 * n & 0x3FFF for n in range(256)), "mots non écrits")
            check(chip_config(work) == 0x3FFF, f"configuration écrite : {chip_config(work):#06x}")
        else:
            raise Fault(f"cas inconnu : {case}")
        print(f"{case} : en ordre")
        return 0
    except Fault as fault:
        print(f"ÉCHEC ({case}) : {fault}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
