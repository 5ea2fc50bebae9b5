"""test_extended_status.py — /x (the store in extended memory), /s (the status of the resident copy) and /u (its unload), in DOSBox, whose XMS driver is built in, and on MS-DOS 4.00, which has none."""

import re

import pytest

from command_line_cases import BANNER, HINT
from conftest import needs_msdos, on_msdos
from install_checks import (HOOKS, SAMPLES, SAMPLE_LIST, SETTLE, changed_vectors, installed, kept_paragraphs, memstate,
                            pagedock_symbols, paging_file_length, read_state, text_lines, write_list)
from popup_steps import (ASCIITAB_HOTKEY, ASCIITAB_TITLE, GFX_MODE, G_KEY, NOTEPAD_HOTKEY, NOTEPAD_TITLE, PAGING_FILE,
                         SAMPLE_ENTRIES, assert_foreground_whole, boot, call, close_own_window, finish,
                         first_difference, install_command, leave, load, plane_pattern, pop_up, read_gfx_result, unload,
                         use_a_sample_over_graphics)
from popup_steps import write_list as write_popup_list

XMS_FREE = re.compile(rb"^xms free (\d+)\r$", re.MULTILINE)
PROGRAM_LINE = re.compile(r"^([a-x])  (\S+) +(\d+) bytes$")
UNLOADED = "Pagedock removed from memory"
NOT_INSTALLED = "PAGEDOCK : error C0011: not installed"
HOOKED_SINCE = "PAGEDOCK : error C0013: can't unload, a program has hooked in since"
INSTALL = f"PAGEDOCK /f{SAMPLE_LIST} /x"
XMS_PAGE_KB = 4   # DOSBox hands out extended memory in whole 4 KB pages


def xms_free(result):
    assert result.code == 0, result.raw_output
    [kilobytes] = XMS_FREE.findall(result.raw_output)
    return int(kilobytes)


def output_lines(result):
    return result.raw_output.decode("ascii").split("\r\n")[:-1]


def status_report(result):
    """The store line, the hotkey line, the programs (letter, name, bytes) and the three figures of a /s run."""
    assert result.code == 0, result.raw_output
    lines = output_lines(result)[len(BANNER):]
    programs = [PROGRAM_LINE.match(line).groups() for line in lines[2:-3]]
    figures = [int(line.split()[-2]) for line in lines[-3:]]
    return lines[0], lines[1], [(letter, name, int(size)) for letter, name, size in programs], figures


def chain_shape(state):
    return [(block.header, block.type, block.owner, block.size) for block in state.chain]


def has_paging_file(drive):
    return any(path.name.upper() == PAGING_FILE for path in drive.iterdir())


def test_x_keeps_the_store_in_extended_memory_and_u_puts_memory_vectors_and_xms_back(dosbox, drive):
    write_list(drive, SAMPLE_LIST, [f"{sample}.COM" for sample in SAMPLES])
    results = dosbox.run([SETTLE, memstate("BEFORE"), "XMSFREE", INSTALL, "XMSFREE", "PAGEDOCK /s", "PAGEDOCK /u",
                          memstate("UNLOADED"), "XMSFREE", INSTALL, "PAGEDOCK /u", "PAGEDOCK /s"])
    free_before, install, free_installed, status, removal, free_after, again, removal_again, gone = (
        results[2], results[3], results[4], results[5], results[6], results[8], results[9], results[10], results[11])

    assert (install.raw_output, install.code) == (text_lines(BANNER + [installed(s) for s in SAMPLES]), 0)
    store, hotkey, programs, (needed, kept, saved) = status_report(status)
    sizes = [size for _, _, size in programs]
    store_kb = (paging_file_length([size // 16 for size in sizes]) + 1023) // 1024
    assert store == f"store:   extended memory, {store_kb} KB"
    assert hotkey == "hotkey:  Alt and scan code 29"
    assert [(letter, name) for letter, name, _ in programs] == [("a", "asciitab.com"), ("b", "notepad.com")]
    assert (needed, kept, saved) == (sum(sizes), 0, sum(sizes)), "in upper memory Pagedock keeps nothing low"
    shrunk = xms_free(free_before) - xms_free(free_installed)
    assert store_kb <= shrunk < store_kb + XMS_PAGE_KB, f"free XMS shrank by {shrunk} KB for a {store_kb} KB store"

    assert (removal.raw_output, removal.code) == (text_lines(BANNER + [UNLOADED]), 0)
    before, after = read_state(drive, "BEFORE"), read_state(drive, "UNLOADED")
    assert chain_shape(after) == chain_shape(before)
    assert changed_vectors(before.vectors, after.vectors) == {}
    assert xms_free(free_after) == xms_free(free_before)
    assert (again.code, removal_again.code) == (0, 0), "a second install works, and goes again"
    assert (gone.raw_output, gone.code) == (text_lines(BANNER + [NOT_INSTALLED, HINT]), 1)
    assert not has_paging_file(drive)


def test_u_of_a_copy_in_conventional_memory_gives_back_its_block_and_deletes_the_paging_file(conventional_session,
                                                                                           drive):
    session = conventional_session
    symbols = pagedock_symbols(session)
    write_list(drive, SAMPLE_LIST, [f"{sample}.COM" for sample in SAMPLES])
    results = session.run([SETTLE, memstate("BEFORE"), f"PAGEDOCK /f{SAMPLE_LIST} /x", memstate("AFTER"),
                           "PAGEDOCK /s", "PAGEDOCK /u", memstate("UNLOADED"), "PAGEDOCK /u"])
    install, status, removal, again = results[2], results[4], results[5], results[7]
    assert install.code == 0, install.raw_output
    before, after, unloaded = read_state(drive, "BEFORE"), read_state(drive, "AFTER"), read_state(drive, "UNLOADED")
    pagedock = after.psp("PAGEDOCK")
    assert changed_vectors(before.vectors, after.vectors) == {number: (pagedock, symbols[handler])
                                                              for number, handler in HOOKS.items()}
    store, _, programs, (needed, kept, saved) = status_report(status)
    # Extended memory keeps the whole resident part; with the paging file the table's unused entries go.
    paragraphs = symbols["ResidentBlockParagraphs"]
    if store.startswith("store:   paging file"):
        paragraphs = kept_paragraphs(symbols, len(SAMPLES), session)
    assert kept == 16 * (paragraphs + 1)
    assert (needed, saved) == (sum(size for _, _, size in programs), needed - kept)
    assert (removal.raw_output, removal.code) == (text_lines(BANNER + [UNLOADED]), 0)
    assert chain_shape(unloaded) == chain_shape(before)
    assert changed_vectors(before.vectors, unloaded.vectors) == {}
    assert (again.raw_output, again.code) == (text_lines(BANNER + [NOT_INSTALLED, HINT]), 1)
    if store.startswith("store:   paging file"):
        assert not has_paging_file(drive), "the unload deleted the paging file"


def test_with_x_a_sample_loads_over_the_foreground_and_its_hotkey_works(session, drive):
    """In DOSBox through extended memory; on MS-DOS, which has no XMS driver, through the paging file."""
    commands = [install_command(" /x"), "FOREGND REGS"]
    before = boot(session, drive, commands, "FOREGND waiting")
    pop_up(session)
    load(session, "a")
    call(session, ASCIITAB_HOTKEY, ASCIITAB_TITLE)
    close_own_window(session, ASCIITAB_TITLE)
    unload(session)
    load(session, "b")
    call(session, NOTEPAD_HOTKEY, NOTEPAD_TITLE)
    close_own_window(session, NOTEPAD_TITLE)
    unload(session)
    assert leave(session) == before
    assert_foreground_whole(session, drive, commands)
    # Checked once the batch is over, when what MS-DOS wrote has reached the drive folder.
    assert has_paging_file(drive) == on_msdos(session)


def test_with_x_a_pop_up_over_mode_12h_brings_the_planes_back(dosbox, drive):
    write_popup_list(drive, SAMPLE_ENTRIES)
    dosbox.start([install_command(" /x"), "GFXWAIT"], capture=False, exit_when_done=False)
    dosbox.wait_for_file("GFXWAIT.RDY")
    codes = use_a_sample_over_graphics(dosbox)
    mode, key, planes = read_gfx_result(drive)
    assert (mode, key) == (GFX_MODE, G_KEY)
    for plane in range(4):
        assert first_difference(planes[plane], plane_pattern(plane)) is None, f"plane {plane} differs"
    assert codes == [(install_command(" /x"), 0), ("GFXWAIT", 0)]
    assert not has_paging_file(drive)


@pytest.mark.parametrize("options", ["", " /x"], ids=["file", "xms"])
def test_u_is_refused_once_a_later_tsr_hooked_int_09h_and_the_hotkey_still_works(dosbox, drive, options):
    commands = [install_command(options), "ASCIITAB", "PAGEDOCK /u", "FOREGND REGS"]
    before = boot(dosbox, drive, commands, "FOREGND waiting")
    assert before.find(HOOKED_SINCE) is not None, str(before)
    pop_up(dosbox)
    load(dosbox, "b")
    call(dosbox, NOTEPAD_HOTKEY, NOTEPAD_TITLE)
    close_own_window(dosbox, NOTEPAD_TITLE)
    unload(dosbox)
    assert leave(dosbox) == before
    codes, result = finish(dosbox, drive)
    assert result == b"OK\r\n"
    assert codes == [(install_command(options), 0), ("ASCIITAB", 0), ("PAGEDOCK /u", 1), ("FOREGND REGS", 0)]


@needs_msdos
def test_on_ms_dos_x_falls_back_to_the_paging_file_and_s_and_u_work(msdos, drive):
    write_list(drive, SAMPLE_LIST, [f"{sample}.COM" for sample in SAMPLES])
    results = msdos.run([SETTLE, "XMSFREE", f"PAGEDOCK /f{SAMPLE_LIST} /x", "PAGEDOCK /s", "DIR PDCK0000.DAT",
                         "PAGEDOCK /u", "PAGEDOCK /s"])
    no_xms, install, status, listing, removal, gone = results[1:]
    assert (no_xms.raw_output, no_xms.code) == (b"no xms\r\n", 1)
    assert (install.raw_output, install.code) == (text_lines(BANNER + [installed(s) for s in SAMPLES]), 0)
    store, _, programs, _ = status_report(status)
    assert store == "store:   paging file c:\\pdck0000.dat"
    assert [name for _, name, _ in programs] == ["asciitab.com", "notepad.com"]
    assert listing.code == 0 and b"PDCK0000" in listing.raw_output.upper()
    assert (removal.raw_output, removal.code) == (text_lines(BANNER + [UNLOADED]), 0)
    assert (gone.raw_output, gone.code) == (text_lines(BANNER + [NOT_INSTALLED, HINT]), 1)
    assert not has_paging_file(drive)
