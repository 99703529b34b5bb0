#!/usr/bin/env python3
"""The emulated port's board switches, seen through the ppdev calls a programmer makes: a child
python, the emulation preloaded, claims /dev/parport0, drives the pins and reads the status
register; the parent judges what it read and the port's log. Exits non-zero with the reason on
the first fault.

Usage: board-switches.py CASE PRELOAD_LIBRARY
  line-ack, line-busy, line-none, line-unstable
                D1 toggled with the chip in reset: the return line on ACK, on BUSY (inverted),
                no line, a line wrong on every third read
  device-id, other-part
                the device ID read at 0x2006: a PIC16F877's, a PIC16F877A's
  jumper-moved, jumper-normal
                SIGUSR1 moves the jumper to PRGM, but not where it is left on NORMAL
  stuck-bit     a bit stuck at 0 in an erased word
  protected     a protected chip: its program words read 0, its ID words read
  hex-chip      the chip loaded from a HEX file
  erase, erase-none
                a protected chip's bulk erase, and one that does nothing
"""

import fcntl
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

PPRSTATUS = 0x80017081
PPWCONTROL = 0x40017084
PPWDATA = 0x40017086
PPCLAIM = 0x708B
PPRELEASE = 0x708C

CLOCK = 0x08
D1 = 0x02
HOLD_RESET = 0x0D  # control bit 0 set: MCLR low
RELEASE_RESET = 0x0C
ACK = 0x40

LOAD_CONFIGURATION, BULK_ERASE_1, READ_PROGRAM, INCREMENT = 0, 1, 4, 6
BULK_ERASE_2, BEGIN_ERASE_PROGRAMMING = 7, 8


class Pins:
    """The port as the child drives it."""

    def __init__(self):
        self.fd = os.open("/dev/parport0", os.O_RDWR)
        fcntl.ioctl(self.fd, PPCLAIM)

    def data(self, value):
        fcntl.ioctl(self.fd, PPWDATA, bytes([value]))

    def control(self, value):
        fcntl.ioctl(self.fd, PPWCONTROL, bytes([value]))

    def status(self):
        byte = bytearray(1)
        fcntl.ioctl(self.fd, PPRSTATUS, byte, True)
        return byte[0]

    def release(self):
        fcntl.ioctl(self.fd, PPRELEASE)
        os.close(self.fd)

    def enter(self):
        self.control(HOLD_RESET)
        self.data(0)
        self.control(RELEASE_RESET)
        time.sleep(20e-6)

    def clock(self, bits, count):
        for i in range(count):
            line = D1 if bits >> i & 1 else 0
            self.data(line | CLOCK)
            self.data(line)
        time.sleep(5e-6)

    def command(self, code, data=None):
        self.clock(code, 6)
        if data is not None:
            self.clock(data << 1, 16)

    def read(self):
        """Read Data from Program Memory, D1 high through the frame: the word on ACK."""
        self.clock(READ_PROGRAM, 6)
        word = 0
        for edge in range(16):
            self.data(D1 | CLOCK)
            if 1 <= edge <= 14 and self.status() & ACK:
                word |= 1 << (edge - 1)
            self.data(D1)
        time.sleep(5e-6)
        return word

    def read_at(self, address):
        self.enter()
        if address >= 0x2000:
            self.command(LOAD_CONFIGURATION, 0x3FFF)
            address -= 0x2000
        for _ in range(address):
            self.command(INCREMENT)
        return self.read()


def toggle(pins):
    pins.control(HOLD_RESET)
    seen = []
    for level in (D1, 0, D1, 0):
        pins.data(level)
        seen.append(pins.status())
    return seen


def after_usr1(pins):
    os.kill(os.getpid(), signal.SIGUSR1)
    pins.status()  # the jumper moves at the next call
    return pins.read_at(0x2006)


def bulk_erase(pins):
    pins.enter()
    pins.command(LOAD_CONFIGURATION, 0x3FFF)
    for _ in range(7):
        pins.command(INCREMENT)
    pins.command(BULK_ERASE_1)
    pins.command(BULK_ERASE_2)
    pins.command(BEGIN_ERASE_PROGRAMMING)
    time.sleep(0.010)
    pins.command(BULK_ERASE_1)
    pins.command(BULK_ERASE_2)
    return pins.read_at(0x2007)


PRGM = {"VARNOK_EMULATED_JUMPER": "prgm"}
PROTECTED = {**PRGM, "VARNOK_EMULATED_CHIP": "protected"}
HEX_FILE = ":020000000528D1\n:00000001FF\n"

# Each case: the environment, what the child does, what it must read, and whether the chip may
# see clocks it ignores (out of programming mode).
CASES = {
    "line-ack": ({}, toggle, [0x7F, 0x3F, 0x7F, 0x3F], False),
    "line-busy": ({"VARNOK_EMULATED_LINE": "busy"}, toggle, [0x7F, 0xFF, 0x7F, 0xFF], False),
    "line-none": ({"VARNOK_EMULATED_LINE": "none"}, toggle, [0x7F, 0x7F, 0x7F, 0x7F], False),
    "line-unstable": ({"VARNOK_EMULATED_LINE": "unstable"}, toggle, [0x7F, 0x3F, 0x3F, 0x3F],
                      False),
    "device-id": (PRGM, lambda pins: pins.read_at(0x2006), 0x09A8, False),
    "other-part": ({**PRGM, "VARNOK_EMULATED_PART": "877A"}, lambda pins: pins.read_at(0x2006),
                   0x0E28, False),
    "jumper-moved": ({}, after_usr1, 0x09A8, False),
    # Nothing drives the line: it reads D1, high.
    "jumper-normal": ({"VARNOK_EMULATED_JUMPER": "normal"}, after_usr1, 0x3FFF, True),
    "stuck-bit": ({**PRGM, "VARNOK_EMULATED_STUCK_BIT": "0x0012:3=0"},
                  lambda pins: pins.read_at(0x0012), 0x3FF7, False),
    "protected": (PROTECTED, lambda pins: [pins.read_at(5), pins.read_at(0x2000)], [0, 1], False),
    "hex-chip": ({**PRGM, "VARNOK_EMULATED_CHIP": "{dir}/chip.hex"},
                 lambda pins: pins.read_at(0), 0x2805, False),
    "erase": (PROTECTED, bulk_erase, 0x3FFF, False),
    "erase-none": ({**PROTECTED, "VARNOK_EMULATED_ERASE": "none"}, bulk_erase, 0x0ECF, False),
}


def inside(case):
    pins = Pins()
    seen = CASES[case][1](pins)
    pins.release()
    print(json.dumps(seen))


def port_log(folder):
    with open(os.path.join(folder, "parport0.log"), encoding="utf-8") as log:
        return log.read()


def judge(case, library):
    environment, _, expected, ignored_clocks = CASES[case]
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "chip.hex"), "w", encoding="ascii") as hex_file:
            hex_file.write(HEX_FILE)
        env = dict(os.environ, LD_PRELOAD=library, VARNOK_EMULATION_DIR=folder)
        env.update({name: value.format(dir=folder) for name, value in environment.items()})
        child = subprocess.run([sys.executable, __file__, "--inside", case], env=env,
                               capture_output=True, text=True, timeout=60, check=False)
        if child.returncode != 0:
            return f"the child failed ({child.returncode}): {child.stderr}"
        seen = json.loads(child.stdout)
        if seen != expected:
            return f"read {seen}, expected {expected}"
        log = port_log(folder)
        violations = [line for line in log.splitlines() if line.startswith("violation: ")]
        if any("horloge ignorée" not in line for line in violations) or (
                bool(violations) != ignored_clocks):
            return "violations:\n" + "\n".join(violations)
    return None


def main():
    if sys.argv[1] == "--inside":
        inside(sys.argv[2])
        return 0
    fault = judge(sys.argv[1], sys.argv[2])
    if fault:
        print(f"{sys.argv[1]}: {fault}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
