"""test_popup.py — Pagedock's pop-up in DOSBox and on MS-DOS: menu, loads under a checking foreground, deferred pop-ups, graphics modes."""

import time

import pytest
from conftest import on_msdos
from text_screen import DUMP_BYTES, TextScreen

TOP, LEFT, ROWS, COLUMNS = 5, 16, 15, 48
NORMAL, HIGHLIGHT = 0x17, 0x71
NAME_CELLS = 12
MENU_HELP = ["[Arrow keys]      Select program", "[Enter],[Letter]  Load program", "[Esc]             Exit"]
LOADED_HELP = ["[Hotkey]          Run program", "[Esc]             Unload program"]
LIST = "SAMPLES.LST"
SAMPLE_ENTRIES = ["C:\\ASCIITAB.COM", "C:\\NOTEPAD.COM"]
SAMPLE_NAMES = ["asciitab.com", "notepad.com"]
PAGING_FILE = "PDCK0000.DAT"
RESULT_FILE = "FGRESULT.TXT"
SNAPSHOT_FILE = "READSNAP.BIN"
AT_PROMPT = "at the prompt"
PROMPT = "C:\\>"
POPUP = ("Alt_L", "Control_L")
ASCIITAB_TITLE, ASCIITAB_HOTKEY = " ASCII table ", ("Control_L", "Shift_L", "a")
NOTEPAD_TITLE, NOTEPAD_HOTKEY = " Note pad ", ("Control_L", "Shift_L", "n")
NOTE_TOP, NOTE_LEFT, NOTE_LINES, NOTE_WIDTH = 20, 42, 4, 36
NO_WINDOW_SECONDS = 2.0
# A deferred request lasts 18 timer ticks (just under a second), and a console call that comes back within them
# brings another pop-up: the tests let it run out, with room for a DOSBox that runs behind.
REQUEST_SECONDS = 1.5
# Each graphics mode of the VGA BIOS that GFXWAIT draws in: the bytes of each plane (or of its one window) and the
# number of planes it reports.
GFX_MODES = {0x12: (38400, 4), 0x0D: (8000, 4), 0x0E: (16000, 4), 0x10: (28000, 4), 0x13: (64000, 1),
             0x04: (16384, 1), 0x06: (16384, 1)}
GFX_MODE = 0x12  # GFXWAIT's mode when it is given none
G_KEY = 0x2267  # scan code 22h, character 'g'


# The session, the programs and the foreground

def backdrop_commands():
    """ECHO lines in many colours (DOSBox's console and MS-DOS's ANSI.SYS understand ANSI), so that a cell put back
    wrongly shows. The letters go in steps of three, so no typed text of these tests appears in them."""
    commands = []
    for line in range(10):
        text = f"line {line:02d} " + "".join(chr(ord("a") + (line * 5 + column * 3) % 26) for column in range(60))
        commands.append(f"ECHO \x1b[{line % 2};{31 + line % 7};{40 + (line * 3) % 8}m{text}")
    commands.append("ECHO \x1b[0m")
    return commands


def install_command(options=""):
    return f"PAGEDOCK /f{LIST}{options}"


def write_list(drive, entries):
    """The program name list: one entry a line, and the blank line that ends it."""
    (drive / LIST).write_bytes("".join(f"{entry}\r\n" for entry in entries).encode("ascii") + b"\r\n")


def boot(session, drive, commands, expected, entries=SAMPLE_ENTRIES):
    """Boots the session on the backdrop and the commands (output on the screen, the session staying up afterwards)
    with the entries in the list, and returns the screen once it shows what is expected."""
    write_list(drive, entries)
    session.start(backdrop_commands() + list(commands), capture=False, exit_when_done=False)
    return settled(session, expected)


def finish(session, drive, key="q"):
    """Presses the key that ends the foreground's wait; returns the commands' return codes after the backdrop, and
    FOREGND's result file."""
    session.press(key)
    codes = [(result.command, result.code) for result in session.wait()]
    return codes[len(backdrop_commands()):], (drive / RESULT_FILE).read_bytes()


def settled(session, expected):
    """Waits for the screen to show what is expected and returns a screen read after that: the window draws its
    characters before its attributes, and a dump can fall in between."""
    session.wait_for_screen(expected)
    return session.read_screen()


def shows_line(text):
    def shows(screen):
        return any(line.rstrip() == text for line in screen.lines)
    shows.__doc__ = f"a row that reads {text!r}"
    return shows


# MS-DOS is busy with the batch until its prompt is there, and a request made while it is busy pops up only if
# a console call ends within the request's ticks: the tests press Alt+Ctrl at the prompt once it is there.
def at_the_prompt(screen):
    """the DOS prompt on the row after the one that reads 'at the prompt'"""
    rows = [row for row, line in enumerate(screen.lines[:-1]) if line.rstrip() == AT_PROMPT]
    return bool(rows) and screen.line(rows[-1] + 1).rstrip() == PROMPT


def outlast_the_request(since):
    time.sleep(max(0.0, since + REQUEST_SECONDS - time.monotonic()))


def gone(title):
    def without(screen):
        return screen.find(title) is None
    without.__doc__ = f"a screen without {title!r}"
    return without


# The window, as Pagedock draws it at row 5, column 16

def framed(inside=""):
    return "█" + inside.ljust(46) + "█"


def window_text(body, help_lines):
    """The 15 rows of the window: rows 1 to 9 from body (row number: text from window column 1), the help lines
    from row 11 on."""
    rows = ["█" + "▀" * 17 + " Pagedock " + "▀" * 19 + "█"]
    rows += [framed(body.get(row, "")) for row in range(1, 10)]
    rows.append("█" + "─" * 46 + "█")
    rows += [framed(f" {line}") for line in help_lines] + [framed()] * (3 - len(help_lines))
    rows.append("█" + "▄" * 46 + "█")
    return rows


def menu_place(index):
    """Window row and column of the letter of entry index."""
    return 2 + index % 8, 2 + 15 * (index // 8)


def menu_text(names):
    body = {}
    for index, name in enumerate(names):
        row, column = menu_place(index)
        body[row] = body.get(row, "").ljust(column - 1) + f"{chr(ord('a') + index)} {name}"
    return window_text(body, MENU_HELP)


def status_text(status_line, help_lines):
    """The window with a status line (it starts with a blank) written from window column 2 of row 5."""
    return window_text({5: f" {status_line}"}, help_lines)


def menu_attributes(selected):
    rows = [bytes([NORMAL]) * COLUMNS for _ in range(ROWS)]
    row, column = menu_place(selected)
    name = column + 2
    rows[row] = bytes([NORMAL] * name + [HIGHLIGHT] * NAME_CELLS + [NORMAL] * (COLUMNS - name - NAME_CELLS))
    return rows


PLAIN_ATTRIBUTES = [bytes([NORMAL]) * COLUMNS] * ROWS
LOADED_TEXT = status_text(" Program loaded", LOADED_HELP)


def window_rows(screen):
    return screen.region_text(TOP, LEFT, ROWS, COLUMNS)


def window_attributes(screen):
    return [screen.region_attrs(TOP + row, LEFT, 1, COLUMNS) for row in range(ROWS)]


def outside_window(screen, before):
    """The cells outside the window that differ from the screen before."""
    return [(row, column) for row, column in screen.differences(before)
            if not (TOP <= row < TOP + ROWS and LEFT <= column < LEFT + COLUMNS)]


def shows_window(rows):
    def shows(screen):
        return window_rows(screen) == rows
    shows.__doc__ = f"the window with {rows[5].strip('█ ')!r} in row 5 and {rows[11].strip('█ ')!r} in row 11"
    return shows


# Steps of a pop-up

def pop_up(session, names=SAMPLE_NAMES):
    """Alt+Ctrl; returns the settled screen with the menu of the names."""
    session.hold(*POPUP)
    return settled(session, shows_window(menu_text(names)))


def leave(session):
    """Esc in the menu; returns the settled screen without the window."""
    session.press("Escape")
    return settled(session, gone(" Pagedock "))


def load(session, letter, expected=shows_window(LOADED_TEXT)):
    """Chooses a program in the menu; returns the settled screen of the wait for Esc."""
    session.press(letter)
    return settled(session, expected)


def call(session, hotkey, title):
    """The loaded program's own hotkey; returns the settled screen with its window."""
    session.hold(*hotkey)
    return settled(session, title)


def close_own_window(session, title):
    session.press("Escape")
    return settled(session, gone(title))


def unload(session, names=SAMPLE_NAMES):
    """Esc in the wait: the program goes and the menu comes back."""
    session.press("Escape")
    return settled(session, shows_window(menu_text(names)))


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


def assert_foreground_whole(session, drive, commands):
    """Ends FOREGND REGS's wait: it found everything as it left it, and every command returned 0."""
    codes, result = finish(session, drive)
    assert result == b"OK\r\n", result.decode("ascii", "replace")
    assert codes == [(command, 0) for command in commands]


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

def plane_pattern(plane, length=GFX_MODES[GFX_MODE][0]):
    """What GFXWAIT draws into plane 0 to 3, or into the one window of a mode (plane 0)."""
    return bytes((i * (2 * plane + 1) + (i >> 7) + 0x40 * plane) & 0xFF for i in range(length))


def first_difference(left, right):
    return next((i for i, (a, b) in enumerate(zip(left, right)) if a != b), None)


def read_gfx_result(drive, plane_bytes=GFX_MODES[GFX_MODE][0], planes=GFX_MODES[GFX_MODE][1]):
    """The video mode, the key and the planes (or the one window) from C:\\GFXWAIT.RES, which GFXWAIT wrote before
    it ended."""
    data = (drive / "GFXWAIT.RES").read_bytes()
    assert len(data) == 3 + planes * plane_bytes, f"C:\\GFXWAIT.RES has {len(data)} bytes"
    found = [data[3 + plane * plane_bytes:3 + (plane + 1) * plane_bytes] for plane in range(planes)]
    return data[0], int.from_bytes(data[1:3], "little"), found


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

    menu = pop_up(session)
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
    deadline = time.monotonic() + NO_WINDOW_SECONDS
    while time.monotonic() < deadline:
        screen = session.read_screen()
        assert screen == before, f"the screen changed:\n{screen}"

    assert_foreground_whole(session, drive, commands)
    # Checked once the batch is over, when what MS-DOS wrote and deleted has reached the drive folder.
    assert not (drive / PAGING_FILE).exists()
    session.type_text("ECHO the foreground goes on")
    session.press("Return")
    settled(session, shows_line("the foreground goes on"))
