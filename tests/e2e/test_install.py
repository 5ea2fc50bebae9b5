"""test_install.py — PAGEDOCK.COM's install phase in DOSBox and on MS-DOS: lines, return codes, the memory and vectors it leaves, the paging file."""

import re
import shutil
import subprocess
from contextlib import contextmanager
from dataclasses import dataclass

import pytest

from command_line_cases import BANNER, HINT
from conftest import on_msdos
from install_checks import (HOOKS, MAXIMUM_PROGRAMS, SAMPLES, SAMPLE_LIST, SCREEN_AREA_BYTES, SETTLE,
                            VECTOR_TABLE_BYTES, changed_vectors, error, installed, kept_paragraphs, memstate,
                            pagedock_symbols, paging_file_length, read_state, text_lines, write_list)

PROMPT = "C:\\>"
PAGING_FILE = "PDCK0000.DAT"
PARAGRAPHS_REPORT = re.compile(r"^paragraphs (\d+)\r$", re.MULTILINE)


def paging_file(drive):
    [path] = [path for path in drive.iterdir() if path.name.upper() == PAGING_FILE]
    return path.read_bytes()


def captured_paragraphs(result):
    """The paragraph count CAPTURE.COM reported for the one program it captured."""
    assert result.code == 0, result.output
    [paragraphs] = PARAGRAPHS_REPORT.findall(result.output)
    return int(paragraphs)


def assert_resident_over(before, after, symbols, session, programs):
    """After an install of the programs in conventional memory: Pagedock's main block, cut to its resident part
    with as many table entries as programs, lies above
    everything that was there before, and its environment went back; no other block is new; only the five hooked
    vectors changed, each to its handler in Pagedock's segment. MEMSTATE's own blocks are left out, since it ran at
    different places."""
    pagedock = after.psp("PAGEDOCK")
    before_blocks = before.allocated(without={before.psp("MEMSTATE")})
    after_blocks = after.allocated(without={after.psp("MEMSTATE")})
    assert after_blocks[:len(before_blocks)] == before_blocks, after.chain
    new_blocks = after_blocks[len(before_blocks):]
    assert [(block.owner, block.is_main_block) for block in new_blocks] == [(pagedock, True)], \
        f"only Pagedock's main block is new: {new_blocks}"
    assert new_blocks[0].size == kept_paragraphs(symbols, programs, session)
    assert changed_vectors(before.vectors, after.vectors) == {number: (pagedock, symbols[handler])
                                              for number, handler in HOOKS.items()}
    return pagedock


def test_install_over_the_samples_leaves_only_pagedock_and_a_second_start_changes_nothing(conventional_session,
                                                                                          drive):
    session = conventional_session
    symbols = pagedock_symbols(session)
    write_list(drive, SAMPLE_LIST, [f"{sample}.COM" for sample in SAMPLES])

    results = session.run([SETTLE, *(f"CAPTURE {sample}.COM" for sample in SAMPLES), memstate("BEFORE"),
                           f"PAGEDOCK /f{SAMPLE_LIST}", memstate("AFTER"),
                           f"PAGEDOCK /f{SAMPLE_LIST}", memstate("SECOND")])

    paragraphs = [captured_paragraphs(result) for result in results[1:3]]
    install, second = results[4], results[6]
    assert (install.raw_output, install.code) == (text_lines(BANNER + [installed(s) for s in SAMPLES]), 0)
    assert (second.raw_output, second.code) == (text_lines(BANNER + [error("C0009"), HINT]), 1)
    before, after, after_second = (read_state(drive, name) for name in ("BEFORE", "AFTER", "SECOND"))
    pagedock = assert_resident_over(before, after, symbols, session, len(SAMPLES))
    assert after_second == after
    data = paging_file(drive)
    assert len(data) == paging_file_length(paragraphs)

    # Each slot holds the table the sample left: its own INT 09h into its image, which DOS placed in memory that
    # is free again now, above the part of Pagedock that stays. Its 22h to 24h are the ones DOS gave Pagedock, as
    # DOS put them back when Pagedock went resident: neither the return point of Pagedock's load-and-execute call
    # nor Pagedock's own break and critical-error handlers, which DOS left there when the sample ended.
    pagedock_end = after.blocks_of(pagedock)[-1].end
    offset = SCREEN_AREA_BYTES
    for count in paragraphs:
        changed = changed_vectors(after.vectors, data[offset:offset + VECTOR_TABLE_BYTES])
        assert set(changed) == {0x09}, changed
        hook_segment, hook_offset = changed[0x09]
        hook = hook_segment + (hook_offset >> 4)
        assert pagedock_end <= hook and after.is_free(hook), (pagedock_end, changed[0x09])
        offset += VECTOR_TABLE_BYTES + 16 * count


def test_the_paging_file_is_whole_on_disk_once_pagedock_is_resident(session, drive):
    write_list(drive, SAMPLE_LIST, [f"{sample}.COM" for sample in SAMPLES])

    results = session.run([f"PAGEDOCK /f{SAMPLE_LIST}", f"COPY {PAGING_FILE} SEEN.DAT"])

    assert [result.code for result in results] == [0, 0]
    seen_by_dos, written = (drive / "SEEN.DAT").read_bytes(), paging_file(drive)
    assert (len(seen_by_dos), seen_by_dos == written) == (len(written), True), \
        "a program started after the install reads the whole paging file, which Pagedock closed before going resident"


@dataclass(frozen=True)
class Failure:
    entries: tuple     # the list's lines; None: no list file at all
    options: str       # the rest of the command line
    lines: tuple       # printed between the banner and the hint

    def command(self, list_name):
        return f"PAGEDOCK /f{list_name}{self.options}"


LONG_PATH = "C:\\A_DIRECTORY_NAME\\SUBDIRECTORY\\ASCIITAB.COM"
FAILURES = {
    "empty list": Failure((), "", (error("C0002"),)),
    "blank first line": Failure(("", "ASCIITAB.COM"), "", (error("C0002"),)),
    "not resident": Failure(("NORES.COM",), "", (error("C0008"), error("C0002"))),
    "missing program": Failure(("C:\\Nowhere\\Gone.com",), "", (error("C0000"), "C:\\Nowhere\\Gone.com",
                                                                error("C0002"))),
    "path too long": Failure((LONG_PATH,), "", (error("C0000"), LONG_PATH[:31], error("C0002"))),
    # DOS would run either file as a .COM image.
    "batch file": Failure(("HELLO.BAT", "C:\\README.TXT"), "", (error("C0000"), "HELLO.BAT", error("C0000"),
                                                               "C:\\README.TXT", error("C0002"))),
    "missing list": Failure(None, "", (error("C0006"),)),
    "missing directory": Failure(("ASCIITAB.COM",), " /dC:\\NODIR", (error("C0005"),)),
    "missing drive": Failure(("ASCIITAB.COM",), " /dQ:", (error("C0005"),)),
}


def test_each_failed_install_prints_its_lines_and_leaves_memory_vectors_and_disk_as_before(session, drive):
    (drive / "HELLO.BAT").write_bytes(b"ECHO hello\r\n")
    (drive / "README.TXT").write_bytes(b"Not a program.\r\n" * 40)
    commands = [SETTLE, memstate("S0")]
    for number, failure in enumerate(FAILURES.values(), start=1):
        list_name = f"F{number}.LST"
        if failure.entries is not None:
            write_list(drive, list_name, failure.entries)
        commands += [failure.command(list_name), memstate(f"S{number}")]

    results = session.run(commands)

    expected, found = [], []
    for number, (case, failure) in enumerate(FAILURES.items(), start=1):
        result = results[2 * number]
        before, after = read_state(drive, f"S{number - 1}"), read_state(drive, f"S{number}")
        expected.append((case, text_lines(BANNER + list(failure.lines) + [HINT]), 1, True, True))
        found.append((case, result.raw_output, result.code, after.chain == before.chain,
                      after.vectors == before.vectors))
    assert found == expected
    # The installs that got as far as the paging file deleted it again.
    assert not [path.name for path in drive.iterdir() if path.name.upper() == PAGING_FILE]


def test_a_program_whose_wait_stack_would_run_past_the_top_of_memory_is_freed_and_not_captured(session, drive):
    """HIGHRES keeps a block that ends where DOS's memory ends: the wait stack of a load would lie beyond it."""
    write_list(drive, SAMPLE_LIST, ["HIGHRES.COM", "ASCIITAB.COM"])

    results = session.run([SETTLE, memstate("BEFORE"), f"PAGEDOCK /f{SAMPLE_LIST}", memstate("AFTER")])

    lines = ["PAGEDOCK : error C0010: program's memory can't be swapped", installed("ASCIITAB")]
    assert (results[2].raw_output, results[2].code) == (text_lines(BANNER + lines), 0)
    before, after = read_state(drive, "BEFORE"), read_state(drive, "AFTER")
    assert [block for block in after.chain if block.name == "HIGHRES"] == []
    assert after.chain[-1].end == before.chain[-1].end and after.chain[-1].owner == 0, after.chain


def test_a_directory_given_with_its_closing_backslash_takes_the_paging_file(session, drive):
    write_list(drive, SAMPLE_LIST, [f"{sample}.COM" for sample in SAMPLES])

    [result] = session.run([f"PAGEDOCK /f{SAMPLE_LIST} /dC:\\"])

    assert (result.raw_output, result.code) == (text_lines(BANNER + [installed(s) for s in SAMPLES]), 0)
    assert len(paging_file(drive)) > SCREEN_AREA_BYTES


@contextmanager
def made_read_only(session, path):
    """Makes the file read-only for DOS and yields the command lines that must run first in the batch for that."""
    if on_msdos(session):
        # MS-DOS keeps the read-only attribute its own ATTRIB sets, and refuses to open such a file for writing.
        yield [f"A:\\ATTRIB +R {path.name}"]
        return
    # DOSBox 0.74's ATTRIB and its set-attributes call change nothing, and a host chmod does not bind root:
    # the file is made immutable on the host, which DOS sees as a file it may not open for writing.
    if shutil.which("chattr") is None:
        pytest.skip("no chattr on this host to make the list read-only")
    made = subprocess.run(["chattr", "+i", str(path)], capture_output=True, text=True)
    if made.returncode != 0:
        pytest.skip(f"the list could not be made read-only here: {made.stderr.strip()}")
    try:
        yield []
    finally:
        subprocess.run(["chattr", "-i", str(path)], check=True)


def test_a_read_only_list_cannot_be_opened_and_changes_nothing(session, drive):
    write_list(drive, SAMPLE_LIST, [f"{sample}.COM" for sample in SAMPLES])
    with made_read_only(session, drive / SAMPLE_LIST) as first:
        results = session.run([*first, SETTLE, memstate("BEFORE"), f"PAGEDOCK /f{SAMPLE_LIST}", memstate("AFTER")])

    assert [result.code for result in results[:len(first)]] == [0] * len(first)
    assert (results[-2].raw_output, results[-2].code) == (text_lines(BANNER + [error("C0006"), HINT]), 1)
    assert read_state(drive, "AFTER") == read_state(drive, "BEFORE")


def test_twenty_five_entries_capture_twenty_four_and_read_no_further(session, drive):
    write_list(drive, "MANY.LST", ["ASCIITAB.COM"] * (MAXIMUM_PROGRAMS + 1) + ["NOWHERE.COM"])

    results = session.run([SETTLE, "CAPTURE ASCIITAB.COM", "PAGEDOCK /fMANY.LST"])

    paragraphs = captured_paragraphs(results[1])
    assert (results[2].raw_output, results[2].code) == \
        (text_lines(BANNER + [installed("ASCIITAB")] * MAXIMUM_PROGRAMS), 0)
    assert len(paging_file(drive)) == paging_file_length([paragraphs] * MAXIMUM_PROGRAMS)


def test_keeping_the_captured_programs_leaves_them_resident_above_pagedock(conventional_session, drive):
    session = conventional_session
    symbols = pagedock_symbols(session)
    write_list(drive, SAMPLE_LIST, [f"{sample}.COM" for sample in SAMPLES])

    results = session.run([SETTLE, memstate("BEFORE"), f"PAGEDOCK /z /f{SAMPLE_LIST}", memstate("AFTER")])

    assert (results[2].raw_output, results[2].code) == (text_lines(BANNER + [installed(s) for s in SAMPLES]), 0)
    before, after = read_state(drive, "BEFORE"), read_state(drive, "AFTER")
    psps = [after.psp(sample) for sample in SAMPLES]
    kept = [after.blocks_of(psp) for psp in psps]
    assert_resident_over(before, after.without_owners(psps), symbols, session, len(SAMPLES))
    pagedock_end = after.blocks_of(after.psp("PAGEDOCK"))[-1].end
    asciitab, notepad = kept
    assert [block.is_main_block for block in asciitab] == [True], "ASCIITAB freed its environment"
    assert [block.is_main_block for block in notepad] == [False, True, False], "environment, main, extra block"
    assert all(block.header >= pagedock_end for blocks in kept for block in blocks)
    images = [(blocks[0].header, blocks[-1].end) for blocks in kept]
    assert images[0][0] != images[1][0]
    assert len(paging_file(drive)) == paging_file_length([end - image for image, end in images])


def menu_items(screen):
    """The menu's items ("a name"), column after column as the window lists them."""
    top, title_column = screen.find(" Pagedock ")
    left = screen.line(top).rindex("\u2588", 0, title_column)
    items = []
    for column in range(3):
        for row in range(8):
            text = screen.line(top + 2 + row)[left + 2 + 15 * column:left + 17 + 15 * column].strip()
            if text:
                items.append(text)
    return items


@pytest.mark.parametrize("entries, lines, items", [
    pytest.param(["ASCIITAB.COM", "c:\\Nowhere\\Gone.com", "NOTEPAD.COM"],
                 [installed("ASCIITAB"), error("C0000"), "c:\\Nowhere\\Gone.com", installed("NOTEPAD")],
                 ["a asciitab.com", "b notepad.com"], id="missing-program"),
    pytest.param(["NORES.COM", "C:\\NOTEPAD.COM"], [error("C0008"), installed("NOTEPAD")],
                 ["a notepad.com"], id="not-resident"),
])
def test_an_entry_not_captured_gives_its_letter_to_the_next_program(session, drive, entries, lines, items):
    write_list(drive, SAMPLE_LIST, entries)
    session.start([f"PAGEDOCK /f{SAMPLE_LIST}"], capture=False, exit_when_done=False)

    [result] = session.wait()
    screen = session.wait_for_screen(PROMPT)
    session.hold("Alt_L", "Control_L")
    menu = session.wait_for_screen(" Pagedock ")

    assert result.code == 0
    expected = BANNER + lines + [PROMPT]
    assert [line.rstrip() for line in screen.lines[:len(expected)]] == expected, str(screen)
    assert menu_items(menu) == items, str(menu)
