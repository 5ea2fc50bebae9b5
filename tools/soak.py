"""soak.py — random pop-up cycles over FOREGND REGS on MS-DOS 4.00 or DOSBox: counts foreground faults and compares
the memory chain before and after.

    soak.py [--emulator msdos|dosbox] [--cycles N] [--seed S]

Each cycle pops the window up over the waiting foreground and does one of: leave at once; load a random sample,
call it on its own hotkey or not, unload; load both samples one after the other. After every cycle the screen
must be the foreground's, byte for byte. At the end FOREGND REGS checks its registers, vectors and memory, and
MEMSTATE's records of the memory chain before and after the cycles must be equal. The system file table and the
handle table of Pagedock's PSP are checked by the number of cycles: each pop-up opens the paging file once, so a
handle or file entry left open by one pop-up makes the pop-ups after the 20th (FILES=20, 20 handles in a PSP) find
no paging file, which the screen check counts as a fault. Prints one line per fault and a summary; exit status 0
when there were none.
"""

import argparse
import os
import random
import shutil
import sys
import tempfile
import time
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPOSITORY / "tools" / "dosbox"))
sys.path.insert(0, str(REPOSITORY / "tools" / "qemu"))

from harness import DosBoxSession  # noqa: E402
from memory_chain import read_chain  # noqa: E402
from session import MsDosSession  # noqa: E402

BUILD = Path(os.environ.get("PAGEDOCK_BUILD", REPOSITORY / "build"))
LIST = "SAMPLES.LST"
SAMPLES = {"a": (("Control_L", "Shift_L", "a"), " ASCII table "), "b": (("Control_L", "Shift_L", "n"), " Note pad ")}
POPUP = ("Alt_L", "Control_L")
TITLE = " Pagedock "
MENU = "[Arrow keys]"
LOADED = " Program loaded"
RESULT_FILE = "FGRESULT.TXT"
DEFAULT_CYCLES = {"msdos": 100, "dosbox": 50}


def fill_drive(drive):
    dos = BUILD / "dos"
    for program in [dos / "PAGEDOCK.COM", dos / "testtools" / "FOREGND.COM", dos / "testtools" / "MEMSTATE.COM",
                    dos / "testtools" / "SCRDUMP.COM",
                    dos / "samples" / "ASCIITAB.COM", dos / "samples" / "NOTEPAD.COM"]:
        shutil.copy2(program, drive / program.name)
    (drive / LIST).write_bytes(b"C:\\ASCIITAB.COM\r\nC:\\NOTEPAD.COM\r\n\r\n")


def shows(text):
    return lambda screen: screen.find(text) is not None


def gone(text):
    return lambda screen: screen.find(text) is None


def settled(session, condition):
    session.wait_for_screen(condition)
    return session.read_screen()


class Soak:
    """The cycles of one session; restore_screen: Pagedock runs with /r, so the window goes while a sample is in."""

    def __init__(self, session, rng, restore_screen):
        self.session = session
        self.rng = rng
        self.restore_screen = restore_screen
        self.faults = []

    def cycle(self, number, before):
        session, rng = self.session, self.rng
        session.hold(*POPUP)
        settled(session, lambda screen: screen.find(TITLE) is not None and screen.find(MENU) is not None)
        kind = rng.choice(["leave", "one", "one", "both"])
        letters = {"leave": [], "one": [rng.choice("ab")], "both": rng.sample("ab", 2)}[kind]
        called = []
        for letter in letters:
            session.press(letter)
            settled(session, shows(LOADED) if not self.restore_screen else gone(TITLE))
            if rng.random() < 0.5:
                hotkey, title = SAMPLES[letter]
                session.hold(*hotkey)
                settled(session, shows(title))
                session.press("Escape")
                settled(session, gone(title))
                called.append(letter)
            session.press("Escape")
            settled(session, lambda screen: screen.find(MENU) is not None)
        session.press("Escape")
        after = settled(session, gone(TITLE))
        if after != before:
            cells = after.differences(before)
            self.faults.append(f"cycle {number} ({kind} {''.join(letters)}, called {''.join(called)}): "
                               f"{len(cells)} cells differ, first at {cells[:3]}")


def run(emulator, cycles, seed):
    rng = random.Random(seed)
    restore = rng.random() < 0.5
    options = " /r" if restore else ""
    work = Path(tempfile.mkdtemp(prefix="soak-"))
    drive = work / "c"
    drive.mkdir()
    fill_drive(drive)
    commands = [f"PAGEDOCK /f{LIST}{options}", "MEMSTATE BEFORE.MCB BEFORE.VEC", "FOREGND REGS",
                "MEMSTATE AFTER.MCB AFTER.VEC"]
    opened = MsDosSession(drive, artifacts_dir=work) if emulator == "msdos" else \
        DosBoxSession(drive, artifacts_dir=work, upper_memory=rng.random() < 0.5)
    started = time.monotonic()
    try:
        with opened as session:
            session.start(commands, capture=False, exit_when_done=True)
            before = settled(session, shows("FOREGND waiting"))
            soak = Soak(session, rng, restore)
            for number in range(1, cycles + 1):
                soak.cycle(number, before)
            session.press("q")
            results = session.wait(timeout_seconds=60)
    finally:
        elapsed = time.monotonic() - started
    faults = list(soak.faults)
    codes = [(result.command, result.code) for result in results]
    if codes != [(command, 0) for command in commands]:
        faults.append(f"return codes {codes}")
    result = (drive / RESULT_FILE).read_bytes() if (drive / RESULT_FILE).exists() else b"(no result file)"
    if result != b"OK\r\n":
        faults.append("FOREGND REGS: " + result.decode("ascii", "replace").replace("\r\n", " | "))
    chain_before = read_chain((drive / "BEFORE.MCB").read_bytes())
    chain_after = read_chain((drive / "AFTER.MCB").read_bytes())
    # MEMSTATE's own run is the same in both records; any other difference is memory the cycles kept or freed.
    if [(b.header, b.type, b.owner, b.size) for b in chain_before] != \
            [(b.header, b.type, b.owner, b.size) for b in chain_after]:
        faults.append(f"memory chain changed: {chain_before} -> {chain_after}")
    shutil.rmtree(work, ignore_errors=True)
    print(f"{emulator}: {cycles} cycles, seed {seed}, /r {'on' if restore else 'off'}, {elapsed:.0f} s, "
          f"{len(chain_after)} blocks in the chain before and after, {len(faults)} faults")
    for fault in faults:
        print(f"  fault: {fault}")
    return faults


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--emulator", choices=sorted(DEFAULT_CYCLES), default="msdos")
    parser.add_argument("--cycles", type=int)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    options = parser.parse_args(argv)
    cycles = options.cycles or DEFAULT_CYCLES[options.emulator]
    return 1 if run(options.emulator, cycles, options.seed) else 0


if __name__ == "__main__":
    sys.exit(main())
