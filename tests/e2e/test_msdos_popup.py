"""test_msdos_popup.py — Pagedock resident on a real MS-DOS 4.00 kernel: DOS's own TSRs captured beside ours, pop-ups deferred through the InDOS byte with no shim, and the interrupted program untouched."""

import time

import pytest

from test_msdos import msdos, msdos_drive  # noqa: F401  (fixtures)
from session import DEFAULT_IMAGE

pytestmark = pytest.mark.skipif(not DEFAULT_IMAGE.exists(),
                                reason=f"{DEFAULT_IMAGE} is absent: there is no MS-DOS 4.00 floppy to boot")

LIST = "MSDOS.LST"
# Ours from C:, and two of DOS's own resident programs from the boot floppy.
PROGRAMS = ["C:\\ASCIITAB.COM", "C:\\NOTEPAD.COM", "A:\\ASSIGN.COM", "A:\\GRAPHICS.COM"]
INSTALL = f"PAGEDOCK /f{LIST}"
READY = "ECHO hotkey-ready"
WINDOW_TOP, WINDOW_LEFT = 5, 16
# A request made while DOS is busy stays valid for 18 timer ticks, and a pop-up does not end it: a console
# call that comes back within that time brings a second pop-up. The tests let it run out before going on.
REQUEST_LIFETIME_SECONDS = 1.2


def write_list(drive):
    (drive / LIST).write_bytes(("\r\n".join(PROGRAMS) + "\r\n\r\n").encode("ascii"))


def prompt_after(marker):
    def shows(screen):
        """the DOS prompt on the row after the marker"""
        found = screen.find(marker)
        return found is not None and found[0] < 24 and screen.line(found[0] + 1).startswith("C:\\>")
    return shows


def open_menu(session):
    session.hold("Alt_L", "Control_L")
    return session.wait_for_screen(" Pagedock ")


def close_menu(session):
    session.press("Escape")
    return session.wait_for_screen(lambda screen: screen.find(" Pagedock ") is None)


def menu_entries(screen):
    """The letter and name of each menu entry in the first column, from window row 2 down."""
    entries = []
    for index in range(8):
        text = screen.region_text(WINDOW_TOP + 2 + index, WINDOW_LEFT + 2, 1, 14)[0].rstrip()
        if text:
            entries.append(text)
    return entries


def result_file(drive):
    return (drive / "FGRESULT.TXT").read_bytes()


def test_dos_own_programs_are_captured_and_the_prompt_pops_up_and_comes_back(msdos, msdos_drive):
    write_list(msdos_drive)
    msdos.start([INSTALL, READY], capture=False, exit_when_done=False)
    msdos.wait()
    msdos.wait_for_screen(prompt_after("hotkey-ready"))
    time.sleep(REQUEST_LIFETIME_SECONDS)
    before = msdos.read_screen()
    assert before.find("PAGEDOCK : error") is None

    menu = open_menu(msdos)
    assert menu_entries(menu) == ["a asciitab.com", "b notepad.com", "c assign.com", "d graphics.com"]

    after = close_menu(msdos)
    assert after.differences(before) == []


@pytest.mark.parametrize("break_keys", [
    pytest.param((), id="plain"),
    pytest.param((("Control_L", "c"), ("Control_L", "Pause")), id="ctrl-c-and-ctrl-break-during-the-wait"),
])
def test_the_interrupted_program_finds_memory_registers_vectors_and_psp_unchanged(msdos, msdos_drive, break_keys):
    write_list(msdos_drive)
    msdos.start([INSTALL, "FOREGND REGS"], capture=False, exit_when_done=True)
    msdos.wait_for_screen("FOREGND waiting")

    open_menu(msdos)
    msdos.press("a")
    msdos.wait_for_screen(" Program loaded")
    # MS-DOS calls INT 23h from the wait's console input on Ctrl-C: it must end no program.
    for keys in break_keys:
        msdos.hold(*keys)
    msdos.wait_for_screen(" Program loaded")
    msdos.hold("Control_L", "Shift_L", "a")
    msdos.wait_for_screen(" ASCII table ")
    msdos.press("Escape")
    msdos.wait_for_screen(lambda screen: screen.find(" ASCII table ") is None)
    msdos.press("Escape")
    msdos.wait_for_screen("[Arrow keys]")
    close_menu(msdos)
    msdos.press("q")
    msdos.wait()

    assert result_file(msdos_drive) == b"OK\r\n"


@pytest.mark.parametrize("mode, typed_before, typed_after, expected", [
    pytest.param("LINE", "abc", "xyz\n", b"xyz\r\n", id="line-input-0Ah"),
    pytest.param("CHAR", "", "k", b"6B\r\n", id="character-input-08h"),
])
def test_a_pop_up_during_console_input_is_deferred_and_the_call_issued_again(
        msdos, msdos_drive, mode, typed_before, typed_after, expected):
    write_list(msdos_drive)
    msdos.start([INSTALL, f"FOREGND {mode}"], capture=False, exit_when_done=True)
    msdos.wait_for_screen(f"FOREGND {mode.lower()}")
    msdos.type_text(typed_before)

    open_menu(msdos)
    close_menu(msdos)
    time.sleep(REQUEST_LIFETIME_SECONDS)
    msdos.type_text(typed_after)
    msdos.wait()

    assert result_file(msdos_drive) == expected
