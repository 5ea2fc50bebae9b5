"""test_msdos_popup.py — Pagedock on a real MS-DOS 4.00 kernel with DOS's own resident programs captured beside ours, and with SHARE."""

import time

import pytest
from conftest import needs_msdos
from install_checks import elf_symbols, kept_paragraphs
from popup_steps import (AT_PROMPT, NO_WINDOW_SECONDS, SAMPLE_ENTRIES, SAMPLE_NAMES, assert_foreground_whole,
                         at_the_prompt, boot, install_command, leave, load, menu_text, pop_up, settled, shows_line,
                         unload, window_rows, write_list)

pytestmark = needs_msdos

# Ours from C:, and two of DOS's own resident programs from the boot floppy.
ENTRIES = ["C:\\ASCIITAB.COM", "C:\\NOTEPAD.COM", "A:\\ASSIGN.COM", "A:\\GRAPHICS.COM"]
NAMES = ["asciitab.com", "notepad.com", "assign.com", "graphics.com"]


def test_dos_own_programs_are_captured_and_the_prompt_pops_up_and_comes_back(msdos, drive):
    write_list(drive, ENTRIES)
    commands = [install_command(), f"ECHO {AT_PROMPT}"]
    msdos.start(commands, capture=False, exit_when_done=False)
    codes = [(result.command, result.code) for result in msdos.wait()]
    before = settled(msdos, at_the_prompt)
    assert before.find("PAGEDOCK : error") is None, str(before)
    assert codes == [(command, 0) for command in commands]

    pop_up(msdos, NAMES)
    assert leave(msdos) == before


def transient_paragraphs(session):
    """The paragraphs that Pagedock's install gives back above its resident part: where a program started after it
    goes first."""
    symbols = elf_symbols(session)
    return symbols["BlockParagraphs"] - kept_paragraphs(symbols, 1, session)


# DOS calls SHARE through its own tables, so a swap that takes SHARE's code away leaves DOS calling whatever lies
# there. Loaded after Pagedock, SHARE takes the lowest memory that is free: KEEPMEM first fills what Pagedock's
# install gave back, so SHARE lies where ASCIITAB loads. The list names ASCIITAB alone: with SHARE loaded first,
# NOTEPAD's environment lands in the hole SHARE's environment left below Pagedock (C0010).
@pytest.mark.parametrize("share_first", [True, False], ids=["share-before-pagedock", "share-after-pagedock"])
def test_a_load_that_would_swap_share_out_is_refused_and_dos_goes_on(msdos, drive, share_first):
    if share_first:
        commands = ["A:\\SHARE", install_command(), "FOREGND REGS"]
    else:
        commands = [install_command(), f"KEEPMEM {transient_paragraphs(msdos):X}", "A:\\SHARE", "FOREGND REGS"]
    before = boot(msdos, drive, commands, "FOREGND waiting", entries=SAMPLE_ENTRIES[:1])

    pop_up(msdos, SAMPLE_NAMES[:1])
    if share_first:
        load(msdos, "a")
        unload(msdos, SAMPLE_NAMES[:1])
    else:
        msdos.press("a")
        menu = menu_text(SAMPLE_NAMES[:1])
        deadline = time.monotonic() + NO_WINDOW_SECONDS
        while time.monotonic() < deadline:
            rows = window_rows(msdos.read_screen())
            assert rows == menu, "the menu stays:\n" + "\n".join(rows)
    assert leave(msdos) == before

    assert_foreground_whole(msdos, drive, commands)
    msdos.type_text("COPY SAMPLES.LST SEEN.LST")
    msdos.press("Return")
    settled(msdos, shows_line("        1 File(s) copied"))
