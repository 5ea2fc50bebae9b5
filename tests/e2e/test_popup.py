"""test_popup.py — Pagedock's pop-up in DOSBox and on MS-DOS: menu, loads under a checking foreground, deferred pop-ups, graphics modes."""

import time

import pytest

from conftest import on_msdos
from popup_steps import (ASCIITAB_HOTKEY, ASCIITAB_TITLE, AT_PROMPT, COLUMNS, GFX_MODES, G_KEY, LEFT, LOADED_HELP,
                         MENU_HELP, NOTEPAD_HOTKEY, NOTEPAD_TITLE, PAGING_FILE, POPUP, ROWS, SAMPLE_ENTRIES, TOP,
                         assert_foreground_whole, assert_no_window_for_a_while, at_the_prompt, boot, call,
                         close_own_window, finish, first_difference, gone, install_command, leave, load, menu_place,
                         menu_text, outside_window, plane_pattern, pop_up, pop_up_after_a_mode_change, read_gfx_result,
                         settled, shows_line, status_text, unload, window_rows, write_list)
from text_screen import DUMP_BYTES, TextScreen

NORMAL, HIGHLIGHT = 0x17, 0x71
NAME_CELLS = 12
SNAPSHOT_FILE = "READSNAP.BIN"
NOTE_TOP, NOTE_LEFT, NOTE_LINES, NOTE_WIDTH = 20, 42, 4, 36
# A deferred request lasts 18 timer ticks (just under a second), and a console call that comes back within them
# brings another pop-up: the tests let it run out, with room for a DOSBox that runs behind.
REQUEST_SECONDS = 1.5


# The session, the programs and the foreground


def outlast_the_request(since):
    time.sleep(max(0.0, since + REQUEST_SECONDS - time.monotonic()))


# The window, as Pagedock draws it at row 5, column 16


def menu_attributes(selected):
    rows = [bytes([NORMAL]) * COLUMNS for _ in range(ROWS)]
    row, column = menu_place(selected)
    name = column + 2
    rows[row] = bytes([NORMAL] * name + [HIGHLIGHT] * NAME_CELLS + [NORMAL] * (COLUMNS - name - NAME_CELLS))
    return rows


PLAIN_ATTRIBUTES = [bytes([NORMAL]) * COLUMNS] * ROWS


def window_attributes(screen):
    return [screen.region_attrs(TOP + row, LEFT, 1, COLUMNS) for row in range(ROWS)]


# Steps of a pop-up


def note_lines(screen):
    return [line.rstrip() for line in screen.region_text(NOTE_TOP, NOTE_LEFT, NOTE_LINES, NOTE_WIDTH)]


def window_states_at_reads(drive):
    """The window rows of each screen READSNAP recorded at a DOS read while the window was up, each run of equal
    ones once, with the screen of the first of the run."""
    data = (drive / SNAPSHOT_FILE).read_bytes()
    screens = [TextScreen(data[offset:offset + DUMP_BYTES]) for offset in range(0, len(data), DUMP_BYTES)]
    states = []
    for screen in screens:
        if screen.find(" Pagedock ") is not None and (not states or window_rows(screen) != states[-1][0]):
            states.append((window_rows(screen), screen))
    return states


# The menu at the DOS prompt

def test_menu_at_the_prompt_lists_every_program_at_its_place_and_esc_gives_the_screen_back(session, drive, tmp_path):
    copies = ["TSR02.COM", "Clock.Com", "A.COM", "DIALER.COM", "CALC.COM", "X1.COM", "ABCDEFGH.COM", "T9.COM",
              "TEN.COM", "ELEVEN.COM", "Z12.COM", "ZZ13.COM", "Q14.COM", "LAST15.COM", "P16.COM"]
    for copy in copies:
        (drive / copy.upper()).write_bytes((drive / "ASCIITAB.COM").read_bytes())
    entries = ["C:\\AsciiTab.com", "c:\\notepad.com"] + [f"C:\\{copy}" for copy in copies]
    names = [entry[3:].lower() for entry in entries]
    before = boot(session, drive, [install_command(), f"ECHO {AT_PROMPT}"], at_the_prompt, entries)

    menu = pop_up(session, names)
    session.screenshot(tmp_path / "menu.png")
    assert window_rows(menu) == menu_text(names), str(menu)
    assert window_attributes(menu) == menu_attributes(0), str(menu)
    assert outside_window(menu, before) == [], str(menu)

    session.press("Right")
    moved = settled(session, lambda screen: window_attributes(screen) == menu_attributes(8))
    assert window_rows(moved) == menu_text(names), str(moved)
    assert leave(session) == before

    again = pop_up(session, names)
    assert window_attributes(again) == menu_attributes(8), f"the selection did not last to the next pop-up:\n{again}"
    assert leave(session) == before


# Under a foreground that checks its memory, 32-bit registers, FS, GS, DF, vectors and PSP afterwards

def test_loaded_programs_run_on_their_hotkeys_and_the_foreground_gets_everything_back(session, drive, tmp_path):
    """Two pop-ups, one load each. FAKERES, resident after Pagedock, holds INT 2Fh and the paragraphs where the
    programs load, so the foreground's table and memory differ from the install's. READSNAP shows the window at
    the reads of each swap-in and swap-back."""
    commands = ["READSNAP", install_command(), "FAKERES", "FOREGND REGS"]
    before = boot(session, drive, commands, "FOREGND waiting")
    pop_up(session)

    loaded = load(session, "a")
    assert window_attributes(loaded) == PLAIN_ATTRIBUTES, str(loaded)
    assert outside_window(loaded, before) == [], str(loaded)
    table = call(session, ASCIITAB_HOTKEY, ASCIITAB_TITLE)
    session.screenshot(tmp_path / "ascii-table-loaded.png")
    assert table.find(ASCIITAB_TITLE) == (0, 2), str(table)
    assert close_own_window(session, ASCIITAB_TITLE) == loaded
    unload(session)
    assert leave(session) == before
    pop_up(session)
    load(session, "b")
    call(session, NOTEPAD_HOTKEY, NOTEPAD_TITLE)
    close_own_window(session, NOTEPAD_TITLE)
    unload(session)
    assert leave(session) == before

    assert_foreground_whole(session, drive, commands)
    swaps = [status_text(" Loading program", MENU_HELP), status_text(" Unloading program", LOADED_HELP)]
    assert [rows for rows, _ in window_states_at_reads(drive)] == swaps * 2


def test_the_same_program_twice_starts_the_second_time_from_its_captured_state(session, drive):
    commands = [install_command(), "FOREGND REGS"]
    before = boot(session, drive, commands, "FOREGND waiting")
    pop_up(session)

    load(session, "b")
    call(session, NOTEPAD_HOTKEY, NOTEPAD_TITLE)
    session.type_text("first load")
    close_own_window(session, NOTEPAD_TITLE)
    kept = call(session, NOTEPAD_HOTKEY, NOTEPAD_TITLE)
    close_own_window(session, NOTEPAD_TITLE)
    unload(session)
    load(session, "b")
    fresh = call(session, NOTEPAD_HOTKEY, NOTEPAD_TITLE)
    close_own_window(session, NOTEPAD_TITLE)
    unload(session)
    assert leave(session) == before

    assert note_lines(kept) == ["first load", "", "", ""], str(kept)
    assert note_lines(fresh) == ["", "", "", ""], str(fresh)
    assert_foreground_whole(session, drive, commands)


def test_one_program_then_another_in_one_pop_up_each_alone_in_memory(session, drive, tmp_path):
    commands = [install_command(), "FOREGND REGS"]
    before = boot(session, drive, commands, "FOREGND waiting")
    pop_up(session)

    loaded = load(session, "a")
    call(session, ASCIITAB_HOTKEY, ASCIITAB_TITLE)
    close_own_window(session, ASCIITAB_TITLE)
    session.hold(*NOTEPAD_HOTKEY)
    assert session.read_screen() == loaded, "the note pad answered while the ASCII table was loaded"
    unload(session)
    loaded = load(session, "b")
    call(session, NOTEPAD_HOTKEY, NOTEPAD_TITLE)
    session.screenshot(tmp_path / "note-pad-loaded.png")
    close_own_window(session, NOTEPAD_TITLE)
    session.hold(*ASCIITAB_HOTKEY)
    assert session.read_screen() == loaded, "the ASCII table answered while the note pad was loaded"
    unload(session)
    assert leave(session) == before

    assert_foreground_whole(session, drive, commands)


def test_with_r_the_foreground_screen_shows_while_the_program_is_loaded(session, drive):
    commands = ["READSNAP", install_command(" /r"), "FOREGND REGS"]
    before = boot(session, drive, commands, "FOREGND waiting")
    pop_up(session)

    assert load(session, "b", gone(" Pagedock ")) == before
    note = call(session, NOTEPAD_HOTKEY, NOTEPAD_TITLE)
    assert note.find(" Pagedock ") is None, str(note)
    assert close_own_window(session, NOTEPAD_TITLE) == before
    unload(session)
    assert leave(session) == before

    assert_foreground_whole(session, drive, commands)
    (swap_in, _), (swap_back, back_screen) = window_states_at_reads(drive)
    assert swap_in == status_text(" Loading program", MENU_HELP)
    assert swap_back == status_text(" Unloading program", MENU_HELP)
    assert outside_window(back_screen, before) == [], str(back_screen)


def test_ctrl_c_ctrl_break_and_alt_ctrl_while_a_program_is_loaded_change_nothing(session, drive):
    """Ctrl-C and Ctrl-Break reach the wait for Esc and are dropped, and Pagedock's own hotkey starts no second
    pop-up. (DOSBox's function 08h hands Ctrl-C back as 03h and never calls INT 23h; under MS-DOS the same steps
    also show that the break is ignored.)"""
    commands = [install_command(), "FOREGND REGS"]
    before = boot(session, drive, commands, "FOREGND waiting")
    pop_up(session)

    loaded = load(session, "a")
    session.press("ctrl+c", "ctrl+Pause", "ctrl+c")
    session.hold(*POPUP)
    assert session.read_screen() == loaded
    call(session, ASCIITAB_HOTKEY, ASCIITAB_TITLE)
    close_own_window(session, ASCIITAB_TITLE)
    unload(session)
    assert leave(session) == before

    assert_foreground_whole(session, drive, commands)


# The deferred pop-up, while a program waits in DOS console input and so is busy in DOS

def busy_in_console_input(session):
    """The command lines that make a program waiting in DOS console input look busy in DOS: none on MS-DOS, which
    raises the InDOS byte there itself; INDOSSHM in DOSBox, which never does."""
    return [] if on_msdos(session) else ["INDOSSHM"]


def test_a_line_being_typed_is_dropped_and_read_anew_after_the_pop_up(session, drive):
    commands = [*busy_in_console_input(session), install_command(), "FOREGND LINE"]
    boot(session, drive, commands, "FOREGND line")
    session.type_text("abc")
    typed = settled(session, shows_line("abc"))

    asked = time.monotonic()
    pop_up(session)
    assert leave(session) == typed
    outlast_the_request(asked)
    session.type_text("xyz")

    codes, result = finish(session, drive, key="Return")
    assert result == b"xyz\r\n"
    assert codes == [(command, 0) for command in commands]


def test_a_character_read_gets_the_next_real_key_not_the_added_enter(session, drive):
    commands = [*busy_in_console_input(session), install_command(), "FOREGND CHAR"]
    waiting = boot(session, drive, commands, "FOREGND char")

    asked = time.monotonic()
    pop_up(session)
    assert leave(session) == waiting
    outlast_the_request(asked)

    codes, result = finish(session, drive, key="k")
    assert result == b"6B\r\n"
    assert codes == [(command, 0) for command in commands]


def test_the_pop_up_comes_at_the_prompt_busy_in_dos_and_the_prompt_goes_on(session, drive):
    commands = [*busy_in_console_input(session), install_command(), f"ECHO {AT_PROMPT}"]
    before = boot(session, drive, commands, at_the_prompt)

    asked = time.monotonic()
    pop_up(session)
    assert leave(session) == before
    outlast_the_request(asked)
    session.type_text("ECHO the prompt goes on")
    session.press("Return")

    settled(session, shows_line("the prompt goes on"))


# Over a graphics screen


# The text mode set loads its font into plane 2, which each of these modes keeps in its own way: planar, chained
# four planes to a byte (13h), or even and odd bytes in two planes at B800h (4 and 6).
@pytest.mark.parametrize("mode", list(GFX_MODES), ids=lambda mode: f"mode-{mode:02X}h")
def test_over_each_graphics_mode_the_window_is_text_and_the_screen_comes_back_byte_for_byte(session, drive, tmp_path,
                                                                                           mode):
    if not (drive / "GFXWAIT.COM").exists():
        pytest.fail("GFXWAIT.COM is not in the build: build tests/dos/popup first", pytrace=False)
    plane_bytes, planes = GFX_MODES[mode]
    foreground = f"GFXWAIT {mode:X}"
    write_list(drive, SAMPLE_ENTRIES)
    session.start([install_command(), foreground], capture=False, exit_when_done=False)
    session.wait_for_file("GFXWAIT.RDY")
    # DOSBox resizes its window for the lower resolutions, and a screenshot taken meanwhile fails: the pictures
    # are kept of mode 12h.
    pictures = mode == 0x12
    if pictures:
        session.screenshot(tmp_path / "graphics-before.png")
    # A screen read sends its key until the dump comes: once it has, keys reach DOSBox again after the resize.
    session.read_screen()

    menu = pop_up_after_a_mode_change(session)
    if pictures:
        session.screenshot(tmp_path / "menu-over-graphics.png")
    assert window_attributes(menu) == menu_attributes(0), str(menu)
    load(session, "a")
    call(session, ASCIITAB_HOTKEY, ASCIITAB_TITLE)
    close_own_window(session, ASCIITAB_TITLE)
    unload(session)
    leave(session)
    if pictures:
        session.screenshot(tmp_path / "graphics-after.png")
    session.press("g")
    codes = [(result.command, result.code) for result in session.wait()]

    found_mode, key, found = read_gfx_result(drive, plane_bytes, planes)
    assert (found_mode, key) == (mode, G_KEY), f"GFXWAIT found mode {found_mode:02X}h and key {key:04X}h"
    differences = {plane: sum(a != b for a, b in zip(found[plane], plane_pattern(plane, plane_bytes)))
                   for plane in range(planes)}
    assert differences == dict.fromkeys(range(planes), 0), \
        f"bytes changed per plane {differences}, the first at " \
        f"{[first_difference(found[plane], plane_pattern(plane, plane_bytes)) for plane in range(planes)]}"
    assert codes == [(install_command(), 0), (foreground, 0)]


# Without the paging file

def test_without_the_paging_file_the_hotkey_does_nothing_and_the_foreground_goes_on(session, drive):
    commands = [install_command(), f"DEL C:\\{PAGING_FILE}", "FOREGND REGS"]
    before = boot(session, drive, commands, "FOREGND waiting")

    session.hold(*POPUP)
    assert_no_window_for_a_while(session, before)

    assert_foreground_whole(session, drive, commands)
    # Checked once the batch is over, when what MS-DOS wrote and deleted has reached the drive folder.
    assert not (drive / PAGING_FILE).exists()
    session.type_text("ECHO the foreground goes on")
    session.press("Return")
    settled(session, shows_line("the foreground goes on"))
