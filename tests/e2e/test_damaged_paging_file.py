"""test_damaged_paging_file.py — DOSBox: a paging file cut, replaced or lengthened on the mounted folder after the
install is neither written nor loaded by a pop-up, and the foreground goes on."""

import pytest
from popup_steps import PAGING_FILE, POPUP, assert_foreground_whole, assert_no_window_for_a_while, boot, install_command

SLOT_IMAGE = 20480 + 1024  # the first slot's memory image starts after the screen area and its vector table

DAMAGES = {
    "cut-to-0": lambda data: b"",
    "cut-inside-a-slot": lambda data: data[:SLOT_IMAGE + 200],
    "cut-inside-the-scratch-slot": lambda data: data[:-64],
    "same-length-other-bytes": lambda data: b"A document of the same length. " * (len(data) // 31) +
    b"." * (len(data) % 31),
    "longer": lambda data: data + b"\x00" * 4000,
}


@pytest.mark.parametrize("damage", list(DAMAGES))
def test_a_paging_file_damaged_on_the_host_is_neither_written_nor_loaded(dosbox_conventional, drive, damage):
    session = dosbox_conventional
    commands = [install_command(), "FOREGND REGS"]
    before = boot(session, drive, commands, "FOREGND waiting")
    damaged = DAMAGES[damage]((drive / PAGING_FILE).read_bytes())
    (drive / PAGING_FILE).write_bytes(damaged)

    session.hold(*POPUP)
    assert_no_window_for_a_while(session, before)
    assert_foreground_whole(session, drive, commands)
    assert (drive / PAGING_FILE).read_bytes() == damaged
