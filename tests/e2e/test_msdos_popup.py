"""test_msdos_popup.py — Pagedock on a real MS-DOS 4.00 kernel with DOS's own resident programs captured beside ours."""

from conftest import needs_msdos
from popup_steps import AT_PROMPT, at_the_prompt, install_command, leave, pop_up, settled, write_list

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
