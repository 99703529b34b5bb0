#!/usr/bin/env python3
"""The commands of the real varnok-prog that read the chip, through the emulated parallel port, the
jumper held in PRGM and every question answered by "--yes" (the prompts themselves are those of a
run). Judges the exit status, the texts, the files written and the chip; exits non-zero with the
reason on the first fault.

Usage: prog-chip-reads.py CASE VARNOK_PROG PRELOAD_LIBRARY FIXTURES_DIR
  copy-877, copy-877a, copy-873
                a chip holding an image: read, the file saved, loaded and programmed onto an
                erased chip, that chip verified against it: the same cells at each step
  protected     a code-protected chip's read saved, marked as no copy
  blank-erased, blank-programmed
                the blank check of an erased chip (status 0) and of a programmed one (status 4)
  verify-different
                the chip compared with another file: status 4, its differences, nothing written
  keep-eeprom   a run of a file without EEPROM bytes on a chip that holds some: the chip keeps
                them, verified
  keep-eeprom-cpd
                the same on a chip whose EEPROM is protected: status 1 before the erase
  no-line-read, no-line-verify, no-line-blank, no-line-keep
                a board without the return line: status 1, the README named, nothing but the
                line's detection on the port
  read-exists   an existing output file: refused before the port, replaced with "--force"
  read-prompts  a read at a terminal: the jumper prompt and the final message answered there
"""

import importlib.util
import os
import re
import signal
import shutil
import subprocess
import sys
import tempfile

import intelhex

_spec = importlib.util.spec_from_file_location(
    "prog_device_run", os.path.join(os.path.dirname(os.path.abspath(__file__)), "prog-device-run.py"))
device_run = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(device_run)
Fault, check, read_log = device_run.Fault, device_run.check, device_run.read_log

PROTECTED_READ = ("puce protégée : sa mémoire de programme se lit comme des zéros, cette lecture "
                  "n'en est pas une copie")
NEEDS_LINE = "demande la ligne de retour"
README_SECTION = "le README la montre, section « The return line »"


def hex_record(address, kind, data):
    body = bytes([len(data), address >> 8, address & 0xFF, kind]) + bytes(data)
    return ":" + (body + bytes([-sum(body) & 0xFF])).hex().upper() + "\n"


def held_image(words, ids, eeprom, config):
    """An Intel HEX file of those cells: {address: word}, four ID words, {byte: value}."""
    text = ""
    for address, word in sorted(words.items()):
        text += hex_record(address * 2, 0, [word & 0xFF, word >> 8])
    text += hex_record(0x4000, 0, [b for word in ids for b in (word & 0xFF, word >> 8)])
    text += hex_record(0x400E, 0, [config & 0xFF, config >> 8])
    for index, byte in sorted(eeprom.items()):
        text += hex_record(0x4200 + index * 2, 0, [byte, 0])
    return text + ":00000001FF\n"


def cells(path):
    """Every cell an Intel HEX file gives, by byte address (extended linear addresses read)."""
    found, upper = {}, 0
    with open(path) as hex_file:
        for line in hex_file:
            data = bytes.fromhex(line.strip()[1:])
            address, kind = upper + int.from_bytes(data[1:3], "big"), data[3]
            if kind == 4:
                upper = int.from_bytes(data[4:6], "big") << 16
            elif kind == 0:
                for i in range(0, data[0], 2):
                    found[address + i] = data[4 + i] | data[5 + i] << 8
    return found


def independently_read(path):
    """The cells of an Intel HEX file as Debian's python3-intelhex reads it."""
    image = intelhex.IntelHex(path)
    return {address: image[address] | image[address + 1] << 8
            for address in image.addresses() if address % 2 == 0}


def programmed(path):
    """The cells that are not erased, the configuration word always."""
    return {address: value for address, value in cells(path).items()
            if address == 0x400E or value != (0xFF if address >= 0x4200 else 0x3FFF)}


# A program at both ends of a 4K part's memory, ID words, EEPROM bytes at both ends of 128 and a
# configuration word with LVP on, unprotected: HS, PWRT on.
HELD = dict(words={0: 0x2805, 1: 0x0000, 5: 0x1683, 0x7FF: 0x3412, 0xFFF: 0x0008},
            ids=[1, 2, 3, 4], eeprom={0: 0x56, 1: 0x61, 0x7F: 0x2B}, config=0x3FF2)


def main(case, program, preload, fixtures):
    work = tempfile.mkdtemp()
    try:
        env = dict(os.environ, VARNOK_EMULATION_DIR=work, LD_PRELOAD=preload, LC_ALL="C.UTF-8",
                   VARNOK_EMULATED_PORTS="0x378", VARNOK_EMULATED_JUMPER="prgm",
                   VARNOK_EMULATED_PART="877")
        held = os.path.join(work, "held.hex")
        with open(held, "w") as image:
            image.write(held_image(**HELD))
        saved = os.path.join(work, "saved.hex")
        chip = os.path.join(work, "parport0.hex")

        def run(*options, chip_holds=None, status=0):
            env.pop("VARNOK_EMULATED_CHIP", None)
            if chip_holds:
                env["VARNOK_EMULATED_CHIP"] = chip_holds
            done = subprocess.run([program, "--part", env["VARNOK_EMULATED_PART"], "--yes",
                                   *options], env=env, stdin=subprocess.DEVNULL,
                                  capture_output=True, text=True, timeout=120)
            check(done.returncode == status,
                  f"{options} : code {done.returncode} au lieu de {status} :\n{done.stderr}")
            return done.stderr

        def expect_in(text, *wanted):
            for piece in wanted:
                check(piece in text, f"« {piece} » attendu :\n{text}")

        def chip_copy(name):
            """What the chip held at the last release, kept under `name`."""
            kept = os.path.join(work, name)
            shutil.copy(chip, kept)
            return kept

        if case in ("copy-877", "copy-877a", "copy-873"):
            part = {"copy-877": "877", "copy-877a": "877A", "copy-873": "873"}[case]
            env["VARNOK_EMULATED_PART"] = part
            err = run("--read", saved, chip_holds=held)
            expect_in(err, f"Puce lue : PIC16F{part} rév. ", "varnok-prog : puce lue dans " + saved)
            check(PROTECTED_READ not in err, f"lecture marquée protégée :\n{err}")
            check(programmed(saved) == programmed(held), f"lu {programmed(saved)}")
            check(independently_read(saved) == cells(saved), "lu autrement par intelhex")
            err = run("--fast", saved)
            expect_in(err, "Programmation terminée et vérifiée")
            copy = chip_copy("copy.hex")
            check(programmed(copy) == programmed(held), f"copie {programmed(copy)}")
            err = run("--verify-only", saved, chip_holds=copy)
            expect_in(err, "Puce identique au fichier : ")
            check(read_log(work)["violations"] == "0", f"violations : {read_log(work)}")
            check(programmed(chip) == programmed(held), "puce changée par la vérification")
        elif case == "protected":
            err = run("--read", saved, chip_holds="protected")
            expect_in(err, PROTECTED_READ, "varnok-prog : puce lue dans")
            check(all(value == 0 for address, value in cells(saved).items() if address < 0x4000),
                  "mémoire de programme protégée lue autrement que des zéros")
        elif case in ("blank-erased", "blank-programmed"):
            blank = case == "blank-erased"
            err = run("--blank-check", chip_holds=None if blank else held,
                      status=0 if blank else 4)
            expect_in(err, "Puce vierge." if blank else
                      "Puce non vierge : 5 mots de programme, 3 octets d'EEPROM, 4 mots ID, la "
                      "configuration 0x3FF2.")
        elif case == "verify-different":
            err = run("--verify-only", os.path.join(fixtures, "lvp_off.hex"), chip_holds=held,
                      status=4)
            expect_in(err, "différence: 0x0002 : lu 0x3FFF, attendu 0x0000\n",
                      "Vérification échouée : 36 mots différents, le premier à 0x2100 : lu 0x56, "
                      "attendu 0xFF, programmation non commencée")
            check("non écrit" not in err, f"une programmation nommée :\n{err}")
            check(programmed(chip) == programmed(held), "puce changée par la vérification")
        elif case == "keep-eeprom":
            err = run("--keep-eeprom", os.path.join(fixtures, "lvp_off.hex"), chip_holds=held)
            expect_in(err, "l'EEPROM de la puce conservée", "Programmation terminée et vérifiée")
            kept = {a: v for a, v in programmed(chip).items() if a >= 0x4200}
            check(kept == {a: v for a, v in programmed(held).items() if a >= 0x4200},
                  f"EEPROM : {kept}")
            words = {a: v for a, v in programmed(chip).items() if a < 0x4000}
            wanted = {a: v for a, v in programmed(os.path.join(fixtures, "lvp_off.expected.hex"))
                      .items() if a < 0x4000}
            check(words == wanted, f"mémoire de programme : {words}")
        elif case == "keep-eeprom-cpd":
            # The protected chip as a command that writes nothing leaves it.
            run("--blank-check", chip_holds="protected", status=4)
            before = chip_copy("before.hex")
            err = run("--keep-eeprom", os.path.join(fixtures, "lvp_off.hex"),
                      chip_holds="protected", status=1)
            expect_in(err, "l'EEPROM de cette puce est protégée : elle ne peut pas être conservée")
            log = read_log(work)
            check(log["violations"] == "0", f"violations : {log}")
            check(device_run.same_file(before, chip), "puce protégée effacée")
        elif case.startswith("no-line-"):
            env["VARNOK_EMULATED_LINE"] = "none"
            task, options = {
                "no-line-read": ("Lire la puce", ["--read", saved]),
                "no-line-verify": ("Vérifier la puce", ["--verify-only", held]),
                "no-line-blank": ("Vérifier vierge", ["--blank-check"]),
                "no-line-keep": ("Conserver l'EEPROM de la puce",
                                 ["--keep-eeprom", os.path.join(fixtures, "lvp_off.hex")]),
            }[case]
            err = run(*options, status=1)
            expect_in(err, f"{task} {NEEDS_LINE}", README_SECTION)
            check(not os.path.exists(saved), "fichier écrit sans lecture")
            with open(os.path.join(work, "parport0.trace")) as trace:
                writes = [line.split()[2:] for line in trace if line.split()[1:2] == ["W"]]
            # The chip held in reset throughout, PGD alone moved: the return line's search.
            check(writes and all(w in (["037A", "0D"], ["0378", "00"], ["0378", "02"])
                                 for w in writes), f"écritures : {writes}")
        elif case == "read-exists":
            with open(saved, "w") as existing:
                existing.write("garder\n")
            err = run("--read", saved, chip_holds=held, status=1)
            expect_in(err, f"le fichier {saved} existe déjà : relancez avec --force")
            check(read_log(work) is None, "port ouvert")
            run("--read", saved, "--force", chip_holds=held)
            check(programmed(saved) == programmed(held), "fichier non remplacé")
        elif case == "read-prompts":
            env.pop("VARNOK_EMULATED_JUMPER")
            env["VARNOK_EMULATED_CHIP"] = held
            reading = device_run.Run([program, "--part", "877", "--read", saved], env, work)
            reading.expect("tty", re.escape(device_run.JUMPER_PROMPT))
            os.kill(reading.process.pid, signal.SIGUSR1)
            reading.answer("")
            reading.expect("tty", r"Puce lue : PIC16F877 rév\. 8, .* Enlever le cavalier PRGM")
            os.kill(reading.process.pid, signal.SIGUSR2)
            reading.answer("")
            device_run.expect_status(reading.finish(), 0, reading)
            check(programmed(saved) == programmed(held), f"lu {programmed(saved)}")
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
