"""benchmark.py — prints Pagedock's resident footprint, as linked and as the memory chain shows it, and the bytes, DOS calls and DOSBox time of one pop-up load of each sample, with the paging file and with /x (extended memory)."""

import os
import re
import shutil
import sys
import tempfile
import time
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parents[1]
BUILD = Path(os.environ.get("PAGEDOCK_BUILD", REPOSITORY / "build"))
sys.path.insert(0, str(REPOSITORY / "tools" / "dosbox"))
sys.path.insert(0, str(REPOSITORY / "tools" / "qemu"))

from elf_symbols import symbol_size, symbol_values  # noqa: E402
from harness import DosBoxSession  # noqa: E402
from memory_chain import memory_of, read_chain, stack_used  # noqa: E402
from session import DEFAULT_IMAGE as MSDOS_IMAGE, MsDosSession, missing_programs_problem  # noqa: E402

SAMPLES = ("ASCIITAB", "NOTEPAD")
LIST = "SAMPLES.LST"
PAGING_FILE = "PDCK0000.DAT"
VECTOR_TABLE_BYTES = 1024
MENU_TITLE = " Pagedock "
LOADED_LINE = " Program loaded"
MENU_KEYS_LINE = "[Arrow keys]"
MENU_LETTERS = "abcdefghijklmnopqrstuvwx"
PARAGRAPHS_REPORT = re.compile(r"^paragraphs (\d+)\r$", re.MULTILINE)
# The harness sets its return-code variables after the first command, which lengthens every later program's
# environment; the samples are measured after it, in the environment Pagedock runs them in.
SETTLE = "ECHO settle"
BLOCK_DUMP = "PAGEDOCK.BLK"


# The linker's sizes and the paging file's, from the program's ELF file.
ELF = BUILD / "pagedock.elf"
SYMBOLS = symbol_values(ELF)
PROGRAM_ENTRY_BYTES = symbol_size(ELF, "ProgramTable") // len(MENU_LETTERS)
CHUNK_PARAGRAPHS = SYMBOLS["MaximumChunkParagraphs"]
SWAP_EXTRA_PARAGRAPHS = SYMBOLS["SwapExtraParagraphs"]
SCREEN_AREA_BYTES = SYMBOLS["ScreenAreaSize"]


def slot_transfer(name, paragraphs, reads):
    """One WriteSlot or ReadSlot: its bytes and its DOS calls, with the paging file and with /x. A read from the file
    first asks for its length; with /x the same transfers are XMS moves (function 0Bh, a far call to the driver,
    no DOS call), and the position and the length are the store's own variables."""
    image_calls = -(-paragraphs // CHUNK_PARAGRAPHS)
    calls = {"position seeks": 1, "length seeks": int(reads), "vector transfers": 1, "image transfers": image_calls}
    return {"transfer": name, "bytes": VECTOR_TABLE_BYTES + 16 * paragraphs, **calls, "DOS calls": sum(calls.values()),
            "/x: XMS moves": 1 + image_calls, "/x: DOS calls": 0}


def load_transfers(paragraphs):
    """The three slot transfers of loading a captured program of that many paragraphs and unloading it."""
    swap = paragraphs + SWAP_EXTRA_PARAGRAPHS
    return [slot_transfer(f"swap-out: write scratch slot ({swap} par.)", swap, reads=False),
            slot_transfer(f"swap-in: read program slot ({paragraphs} par.)", paragraphs, reads=True),
            slot_transfer(f"swap-back: read scratch slot ({swap} par.)", swap, reads=True)]


def fill_drive(drive):
    drive.mkdir(parents=True)
    dos = BUILD / "dos"
    programs = [dos / "PAGEDOCK.COM"] + [dos / "testtools" / tool for tool in ("SCRDUMP.COM", "CAPTURE.COM",
                                                                                 "MEMSTATE.COM", "BLKDUMP.COM")]
    for program in programs + [dos / "samples" / f"{sample}.COM" for sample in SAMPLES]:
        shutil.copy2(program, drive / program.name)
    (drive / LIST).write_bytes("".join(f"{sample}.COM\r\n" for sample in SAMPLES).encode("ascii"))


def timed(dosbox, action, shown):
    """Seconds from the action to the first screen that shows the text."""
    start = time.monotonic()
    action()
    dosbox.wait_for_screen(shown)
    return time.monotonic() - start


def measure(drive, options=""):
    """Captures each sample with CAPTURE.COM for its paragraph count (in a DOSBox run of its own, which ends, since
    a sample that stays resident keeps CAPTURE's output file open), then installs Pagedock over the samples and
    times one pop-up load and unload of each. Returns the counts, the timings and the screen read's own time."""
    with DosBoxSession(drive, artifacts_dir=drive.parent) as dosbox:
        results = dosbox.run([SETTLE, *(f"CAPTURE {sample}.COM" for sample in SAMPLES)])
        paragraphs = [int(PARAGRAPHS_REPORT.search(result.output).group(1)) for result in results[1:]]
        dosbox.start([SETTLE, f"PAGEDOCK /f{LIST}{options}"], capture=False, exit_when_done=False)
        results += dosbox.wait()
        if any(result.code != 0 for result in results):
            raise SystemExit(f"benchmark: a command failed: {[(result.command, result.code) for result in results]}")
        start = time.monotonic()
        dosbox.read_screen()
        screen_read = time.monotonic() - start
        timings = []
        for letter in MENU_LETTERS[:len(SAMPLES)]:
            dosbox.hold("Alt_L", "Control_L")
            dosbox.wait_for_screen(MENU_TITLE)
            load = timed(dosbox, lambda: dosbox.press(letter), LOADED_LINE)
            unload = timed(dosbox, lambda: dosbox.press("Escape"), MENU_KEYS_LINE)
            dosbox.press("Escape")
            dosbox.wait_for_screen(lambda screen: screen.find(MENU_TITLE) is None)
            timings.append((load, unload))
        dosbox.type_text(f"BLKDUMP PAGEDOCK {BLOCK_DUMP}")
        dosbox.press("Return")
        dump = dosbox.wait_for_file(BLOCK_DUMP)
        deadline = time.monotonic() + 10
        while dump.stat().st_size < SYMBOLS["StackTop"] and time.monotonic() < deadline:
            time.sleep(0.05)  # the file shows before DOS has written all of it
        used = stack_used(dump.read_bytes(), SYMBOLS["BssEnd"], SYMBOLS["StackTop"])
    return paragraphs, timings, screen_read, used


def kept_memory(session, loader="", options=""):
    """Installs Pagedock (through the loader, "LH " say, and with the options) and returns the bytes its blocks take,
    headers included, in conventional and in upper memory, as the memory chain that MEMSTATE records right after
    shows them."""
    results = session.run([SETTLE, f"{loader}PAGEDOCK /f{LIST}{options}", "MEMSTATE AFTER.MCB AFTER.VEC"])
    if any(result.code != 0 for result in results):
        raise SystemExit(f"benchmark: a command failed: {[(result.command, result.code) for result in results]}")
    chain = read_chain((session.drive / "AFTER.MCB").read_bytes())
    [pagedock] = [block.owner for block in chain if block.is_main_block and block.name == "PAGEDOCK"]
    return memory_of(chain, pagedock)


def footprints(work):
    """(where, conventional bytes, upper bytes) of each machine that the benchmark can start."""
    machines = [("DOSBox without upper memory", lambda drive: DosBoxSession(drive, upper_memory=False), "", ""),
                ("DOSBox without upper memory, /x", lambda drive: DosBoxSession(drive, upper_memory=False), "", " /x"),
                ("DOSBox with upper memory", lambda drive: DosBoxSession(drive), "", ""),
                ("DOSBox with upper memory, LH", lambda drive: DosBoxSession(drive), "LH ", "")]
    if MSDOS_IMAGE.exists() and missing_programs_problem() is None:
        machines.append(("MS-DOS 4.00 in QEMU", lambda drive: MsDosSession(drive), "", ""))
    found = []
    for number, (where, start, loader, options) in enumerate(machines):
        drive = work / f"footprint{number}" / "c"
        fill_drive(drive)
        with start(drive) as session:
            found.append((where, *kept_memory(session, loader, options)))
    return found


def print_table(rows):
    """Rows with the same keys, printed as columns: the first left-aligned, the numbers right-aligned."""
    columns = list(rows[0])
    cells = [columns] + [[str(row[column]) for column in columns] for row in rows]
    widths = [max(len(line[k]) for line in cells) for k in range(len(columns))]
    for line in cells:
        numbers = [cell.rjust(width) for cell, width in zip(line[1:], widths[1:])]
        print("  " + "  ".join([line[0].ljust(widths[0])] + numbers))


def main():
    resident, block = SYMBOLS["ResidentBlockParagraphs"], SYMBOLS["BlockParagraphs"]
    com_bytes = (BUILD / "dos" / "PAGEDOCK.COM").stat().st_size
    print("Resident footprint of Pagedock")
    tail, entry = SYMBOLS["ResidentTail"], PROGRAM_ENTRY_BYTES
    print(f"  resident part as linked (PSP, code, data, stack, the whole program table, the extended memory code): "
          f"{resident} paragraphs = {16 * resident} bytes, all of it kept with /x or in upper memory")
    print(f"  kept in conventional memory with the paging file: {tail} bytes and {entry} per captured program, "
          f"in whole paragraphs: {-(-(tail + 2 * entry) // 16) * 16} bytes with two, "
          f"{-(-(tail + 24 * entry) // 16) * 16} with 24")
    print(f"  memory block at start, transient part included: {block} paragraphs = {16 * block} bytes")
    print(f"  PAGEDOCK.COM file: {com_bytes} bytes = {-(-com_bytes // 16)} paragraphs")

    work = Path(tempfile.mkdtemp(prefix="benchmark-"))
    try:
        kept = footprints(work)
        drive = work / "c"
        fill_drive(drive)
        paragraphs, timings, screen_read, stack = measure(drive)
        file_length = (drive / PAGING_FILE).stat().st_size
        extended_drive = work / "x" / "c"
        fill_drive(extended_drive)
        _, extended_timings, _, _ = measure(extended_drive, " /x")
        extended_file = (extended_drive / PAGING_FILE).exists()
    finally:
        shutil.rmtree(work)

    print(f"  stack: {stack} of {SYMBOLS['StackTop'] - SYMBOLS['BssEnd']} bytes used at the deepest, after a pop-up "
          f"load of each sample")
    print(f"  kept after the install of {' and '.join(SAMPLES)}, as the memory chain shows it (block headers included, "
          f"no environment):")
    for where, conventional, upper in kept:
        print(f"    {where + ':':35} {conventional:6} bytes ({conventional // 16} paragraphs) of conventional "
              f"memory, {upper} bytes of upper memory")

    for sample, count, (load, unload), (x_load, x_unload) in zip(SAMPLES, paragraphs, timings, extended_timings):
        print()
        print(f"One pop-up load of {sample}: Paragraphs {count} ({16 * count} bytes)")
        rows = load_transfers(count)
        rows.append({"transfer": "total", **{column: sum(row[column] for row in rows) for column in list(rows[0])[1:]}})
        print_table(rows)
        print(f"  DOSBox wall clock: menu letter to '{LOADED_LINE.strip()}' {load * 1000:.0f} ms "
              f"(swap-out and swap-in), Esc to the menu {unload * 1000:.0f} ms (swap-back)")
        print(f"  with /x:           menu letter to '{LOADED_LINE.strip()}' {x_load * 1000:.0f} ms, "
              f"Esc to the menu {x_unload * 1000:.0f} ms")

    expected_length = (SCREEN_AREA_BYTES + sum(VECTOR_TABLE_BYTES + 16 * count for count in paragraphs) +
                       VECTOR_TABLE_BYTES + 16 * (max(paragraphs) + SWAP_EXTRA_PARAGRAPHS))
    print()
    print(f"Paging file after the install: {file_length} bytes "
          f"(screen area, slots and scratch slot: {expected_length})")
    print(f"With /x: {'a paging file was created' if extended_file else 'no paging file'}; the store's bytes lie "
          f"at the same offsets in one XMS block.")
    print(f"Each pop-up also opens and closes the paging file (2 DOS calls; none with /x). Timings include the screen "
          f"read, which alone took {screen_read * 1000:.0f} ms.")


if __name__ == "__main__":
    main()
