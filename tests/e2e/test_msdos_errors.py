"""test_msdos_errors.py — Pagedock on MS-DOS 4.00 when the disk goes, is write-protected or changed, when the paging
file is damaged and when Ctrl-Break comes: the foreground always gets everything back and the batch goes on."""

import subprocess
import time

import pytest
from conftest import needs_msdos
from popup_steps import (AT_PROMPT, PAGING_FILE, POPUP, assert_foreground_whole, assert_no_window_for_a_while,
                         backdrop_commands, boot, finish, install_command, leave, load, outside_window, pop_up, settled,
                         shows_window, status_text, unload, window_rows)

pytestmark = needs_msdos

SWAP_BACK_FAILED = status_text(" Cannot swap back: [Esc] tries again", ["[Hotkey]          Run program",
                                                                      "[Esc]             Unload program"])
# What MS-DOS's own critical-error handler, COMMAND.COM's, prints over the screen when it is asked.
DOS_ASKS = ("Abort, Retry", "General failure", "Not ready", "Write protect", "Invalid disk change")


def no_dos_prompt(screen):
    return not any(text in line for line in screen.lines for text in DOS_ASKS)


def quiet_screen(session, seconds=0.5):
    """The screen once it has stayed the same for a while: the last line a program printed may still scroll it."""
    screen = session.read_screen()
    steady_since = time.monotonic()
    while time.monotonic() < steady_since + seconds:
        time.sleep(0.05)
        now = session.read_screen()
        if now != screen:
            screen, steady_since = now, time.monotonic()
    return screen


# The disk of the paging file taken out, put back, write-protected

def test_disk_out_at_the_swap_back_keeps_the_window_until_esc_finds_the_disk_back(msdos, drive):
    commands = [install_command(), "FOREGND REGS", f"ECHO {AT_PROMPT}"]
    before = boot(msdos, drive, commands, "FOREGND waiting")
    pop_up(msdos)
    load(msdos, "a")

    msdos.eject_drive()
    msdos.press("Escape")
    failed = settled(msdos, shows_window(SWAP_BACK_FAILED))
    assert outside_window(failed, before) == [], str(failed)
    msdos.press("Escape")  # the disk is still out: the same again
    time.sleep(1.0)
    assert window_rows(settled(msdos, shows_window(SWAP_BACK_FAILED))) == SWAP_BACK_FAILED

    msdos.insert_drive()
    unload(msdos)  # the Esc that finds the disk back brings the menu
    assert leave(msdos) == before
    assert_foreground_whole(msdos, drive, commands)


def test_disk_out_when_the_hotkey_comes_shows_nothing_and_asks_nothing(msdos, drive):
    commands = [install_command(), "FOREGND REGS", f"ECHO {AT_PROMPT}"]
    boot(msdos, drive, commands, "FOREGND waiting")
    before = quiet_screen(msdos)

    msdos.eject_drive()
    msdos.hold(*POPUP)
    assert_no_window_for_a_while(msdos, before)
    msdos.insert_drive()

    pop_up(msdos)  # and with the disk back, the next pop-up works
    assert leave(msdos) == before
    assert_foreground_whole(msdos, drive, commands)


def test_disk_out_while_a_program_is_loaded_fails_its_calls_without_asking(msdos, drive):
    """The loaded note pad is called with the disk out: nothing reads the disk in it, but the swap back does, and
    DOS's Retry/Fail question never comes up while Pagedock's PSP is the current one."""
    commands = [install_command(), "FOREGND REGS", f"ECHO {AT_PROMPT}"]
    before = boot(msdos, drive, commands, "FOREGND waiting")
    pop_up(msdos)
    load(msdos, "b")
    msdos.eject_drive()
    msdos.press("Escape")
    failed = settled(msdos, shows_window(SWAP_BACK_FAILED))
    assert no_dos_prompt(failed), str(failed)
    msdos.insert_drive()
    unload(msdos)
    assert leave(msdos) == before
    assert_foreground_whole(msdos, drive, commands)


def test_write_protected_disk_at_the_install_gives_c0005_with_the_hooks_out(msdos, drive):
    """The paging file goes on the boot floppy, write-protected once the batch runs: DOS's Abort would end Pagedock
    with its hooks in. The install ends with its own error line, a later pop-up key does nothing, and the batch
    goes on."""
    install = install_command(" /dA:")
    commands = ["KEYWAIT C", install, "FOREGND REGS", f"ECHO {AT_PROMPT}"]
    boot(msdos, drive, commands, "KEYWAIT in DOS 08h")
    msdos.write_protect_boot_floppy()
    msdos.press("x")
    settled(msdos, "FOREGND waiting")
    before = quiet_screen(msdos)
    assert no_dos_prompt(before), str(before)
    assert before.find("PAGEDOCK : error C0005") is not None, str(before)
    msdos.hold(*POPUP)
    assert_no_window_for_a_while(msdos, before)
    codes, result = finish(msdos, drive)
    assert result == b"OK\r\n", result
    assert codes == [("KEYWAIT C", ord("x")), (install, 1), *[(command, 0) for command in commands[2:]]], codes


# A break in the menu with BREAK ON

def test_ctrl_break_in_the_menu_with_break_on_ends_nothing(msdos, drive):
    """With BREAK ON, DOS finds the break at Pagedock's next call and calls INT 23h, ours, which ends nothing. DOS
    itself echoes ^C at the cursor before it calls the handler: that line is all that differs afterwards."""
    commands = ["BREAK ON", install_command(), "FOREGND REGS", f"ECHO {AT_PROMPT}"]
    before = boot(msdos, drive, commands, "FOREGND waiting")
    pop_up(msdos)
    msdos.press("ctrl+Pause", "ctrl+c")
    load(msdos, "a")
    msdos.press("ctrl+Pause")
    unload(msdos)
    after = leave(msdos)
    echoed = {row for row, _ in after.differences(before)}
    assert all(after.line(row).rstrip().replace("^C", "") == "" for row in echoed), str(after)
    assert_foreground_whole(msdos, drive, commands)


# The paging file damaged after the install: DEBUG rewrites it with BX:CX bytes of its memory

DEBUG_SCRIPT = "C:\\DAMAGE.SCR"


def debug_script(*lines):
    """DEBUG commands that run the assembled lines at F000h (the file lies from 100h) and then write the file
    back with BX:CX bytes."""
    text = ["a f000", *lines, "int 3", "", "g=f000", "w", "q"]
    return "".join(line + "\r\n" for line in text).encode("ascii")


DAMAGES = {
    "cut-to-0": debug_script("mov bx,0", "mov cx,0"),
    "cut-inside-a-slot": debug_script("mov bx,0", "mov cx,5600"),
    "cut-inside-the-scratch-slot": debug_script("sub cx,40"),
    "same-length-other-bytes": debug_script("push cx", "mov di,100", "mov cx,e000", "mov al,41", "cld", "rep stosb",
                                            "pop cx"),
    "longer": debug_script("add cx,fa0"),
}


@pytest.mark.parametrize("damage", list(DAMAGES))
def test_a_damaged_paging_file_is_neither_written_nor_loaded(msdos, drive, damage):
    (drive / "DAMAGE.SCR").write_bytes(DAMAGES[damage])
    commands = [install_command(), f"DEBUG C:\\{PAGING_FILE} < {DEBUG_SCRIPT} > NUL",
                f"COPY C:\\{PAGING_FILE} C:\\DAMAGED.DAT", "FOREGND REGS", f"ECHO {AT_PROMPT}"]
    boot(msdos, drive, commands, "FOREGND waiting")
    before = quiet_screen(msdos)

    msdos.hold(*POPUP)
    assert_no_window_for_a_while(msdos, before)
    assert_foreground_whole(msdos, drive, commands)
    damaged = (drive / "DAMAGED.DAT").read_bytes() if (drive / "DAMAGED.DAT").exists() else b""
    assert (drive / PAGING_FILE).read_bytes() == damaged


def test_another_disk_put_in_while_a_program_is_loaded_is_not_read_back(msdos, drive):
    """A disk with a paging file of the same name and length but other bytes: its table and the scratch slot's check
    value do not match, so the window stays until the right disk is back."""
    commands = [install_command(), "FOREGND REGS", f"ECHO {AT_PROMPT}"]
    before = boot(msdos, drive, commands, "FOREGND waiting")
    pop_up(msdos)
    load(msdos, "a")

    other = msdos.drive_copy("other.img")
    copied = msdos.runtime_dir / PAGING_FILE
    subprocess.run(["mcopy", "-n", "-i", str(other), f"::/{PAGING_FILE}", str(copied)], check=True)
    copied.write_bytes(bytes(copied.stat().st_size))
    subprocess.run(["mcopy", "-o", "-i", str(other), str(copied), f"::/{PAGING_FILE}"], check=True)
    msdos.eject_drive()
    msdos.insert_drive(other)
    msdos.press("Escape")
    failed = settled(msdos, shows_window(SWAP_BACK_FAILED))
    assert no_dos_prompt(failed), str(failed)

    msdos.eject_drive()
    msdos.insert_drive()
    unload(msdos)
    assert leave(msdos) == before
    assert_foreground_whole(msdos, drive, commands)


# DOS's extended error around a pop-up

PATH_NOT_FOUND = 3


def test_a_pop_up_in_between_leaves_the_interrupted_programs_extended_error(msdos, drive):
    """EXTERR's last DOS call failed with "path not found"; the pop-up, without its paging file, fails its own open
    with "file not found". EXTERR's function 59h after the pop-up still reports its own error."""
    commands = [install_command(), f"DEL C:\\{PAGING_FILE}", "EXTERR", f"ECHO {AT_PROMPT}"]
    boot(msdos, drive, commands, "EXTERR waiting")
    msdos.hold(*POPUP)
    time.sleep(1.0)
    msdos.press("q")
    codes = [(result.command, result.code) for result in msdos.wait()][len(backdrop_commands()):]
    assert codes[:3] == [(commands[0], 0), (commands[1], 0), ("EXTERR", PATH_NOT_FOUND)], codes
