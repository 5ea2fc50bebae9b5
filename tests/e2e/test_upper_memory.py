"""test_upper_memory.py — DOSBox with upper memory: Pagedock's resident part lives in an upper memory block and keeps no conventional memory, started plainly and with LH."""

import pytest

from command_line_cases import BANNER, HINT
from install_checks import (HOOKS, SAMPLE_LIST, SAMPLES, SETTLE, changed_vectors, error, installed, memstate,
                            pagedock_symbols, read_state, text_lines, write_list)
from popup_steps import (ASCIITAB_HOTKEY, ASCIITAB_TITLE, assert_foreground_whole, boot, call, close_own_window,
                         install_command, leave, load, pop_up, unload)

UPPER_MEMORY = 0xA000
LINK_BLOCK = 0x9FFF
DOS_OWNER = 0x0008


def conventional(state):
    return [block for block in state.chain if block.header < LINK_BLOCK]


@pytest.mark.parametrize("loader", ["", "LH "], ids=["plain", "loadhigh"])
def test_the_resident_part_moves_high_and_conventional_memory_is_as_before(dosbox, drive, loader):
    symbols = pagedock_symbols()
    write_list(drive, SAMPLE_LIST, [f"{sample}.COM" for sample in SAMPLES])

    results = dosbox.run([SETTLE, memstate("BEFORE"), f"{loader}PAGEDOCK /f{SAMPLE_LIST}", memstate("AFTER"),
                          f"PAGEDOCK /f{SAMPLE_LIST}"])

    install, second = results[2], results[4]
    assert (install.raw_output, install.code) == (text_lines(BANNER + [installed(s) for s in SAMPLES]), 0)
    assert (second.raw_output, second.code) == (text_lines(BANNER + [error("C0009"), HINT]), 1)
    before, after = read_state(drive, "BEFORE"), read_state(drive, "AFTER")
    assert conventional(after) == conventional(before), "Pagedock keeps no conventional memory"
    crossing = [block for block in after.chain if block.header < UPPER_MEMORY < block.end]
    assert [(block.header, block.owner) for block in crossing] == [(LINK_BLOCK, DOS_OWNER)], after.chain
    dos_blocks = [block for block in before.chain if block.owner == DOS_OWNER]
    assert all(block in after.chain for block in dos_blocks), "every block of DOS is still there"
    pagedock = after.psp("PAGEDOCK")
    assert pagedock > UPPER_MEMORY
    assert [(block.header, block.size) for block in after.blocks_of(pagedock)] == \
        [(pagedock - 1, symbols["ResidentBlockParagraphs"])]
    assert changed_vectors(before.vectors, after.vectors) == {number: (pagedock, symbols[handler])
                                                              for number, handler in HOOKS.items()}


@pytest.mark.parametrize("loader", ["", "LH "], ids=["plain", "loadhigh"])
def test_from_upper_memory_a_loaded_program_answers_its_hotkey_over_an_untouched_foreground(dosbox, drive, loader):
    commands = [f"{loader}{install_command()}", "FOREGND REGS"]
    before = boot(dosbox, drive, commands, "FOREGND waiting")
    pop_up(dosbox)
    load(dosbox, "a")
    call(dosbox, ASCIITAB_HOTKEY, ASCIITAB_TITLE)
    close_own_window(dosbox, ASCIITAB_TITLE)
    unload(dosbox)
    assert leave(dosbox) == before
    assert_foreground_whole(dosbox, drive, commands)
