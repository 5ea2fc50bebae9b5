"""test_trace.py — the traced twin of Pagedock on MS-DOS writes where each pop-up gets to on QEMU's debug port."""

from conftest import needs_msdos
from popup_steps import boot, install_command, leave, load, pop_up, unload

pytestmark = needs_msdos


def test_a_load_and_its_swap_back_leave_each_step_in_the_trace(msdos, drive):
    before = boot(msdos, drive, [install_command(), "FOREGND REGS"], "FOREGND waiting")
    pop_up(msdos)
    load(msdos, "a")
    unload(msdos)
    assert leave(msdos) == before
    assert msdos.trace().splitlines() == ["pop-up", "swap-out done", "swap-in done", "swap-back done", "pop-up done"]
