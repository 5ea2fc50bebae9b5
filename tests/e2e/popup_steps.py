"""popup_steps.py — the steps of the pop-up tests in a DOS session: booting, installing, popping up, loading and calling a sample, leaving, and the checks of the screen."""

import time

TOP, LEFT, ROWS, COLUMNS = 5, 16, 15, 48
MENU_HELP = ["[Arrow keys]      Select program", "[Enter],[Letter]  Load program", "[Esc]             Exit"]
LOADED_HELP = ["[Hotkey]          Run program", "[Esc]             Unload program"]
LIST = "SAMPLES.LST"
SAMPLE_ENTRIES = ["C:\\ASCIITAB.COM", "C:\\NOTEPAD.COM"]
SAMPLE_NAMES = ["asciitab.com", "notepad.com"]
RESULT_FILE = "FGRESULT.TXT"
AT_PROMPT = "at the prompt"
PROMPT = "C:\\>"
POPUP = ("Alt_L", "Control_L")
ASCIITAB_TITLE, ASCIITAB_HOTKEY = " ASCII table ", ("Control_L", "Shift_L", "a")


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


# MS-DOS is busy with the batch until its prompt is there, and a request made while it is busy pops up only if
# a console call ends within the request's ticks: the tests press Alt+Ctrl at the prompt once it is there.
def shows_line(text):
    def shows(screen):
        return any(line.rstrip() == text for line in screen.lines)
    shows.__doc__ = f"a row that reads {text!r}"
    return shows


def at_the_prompt(screen):
    """the DOS prompt on the row after the one that reads 'at the prompt'"""
    rows = [row for row, line in enumerate(screen.lines[:-1]) if line.rstrip() == AT_PROMPT]
    return bool(rows) and screen.line(rows[-1] + 1).rstrip() == PROMPT


def gone(title):
    def without(screen):
        return screen.find(title) is None
    without.__doc__ = f"a screen without {title!r}"
    return without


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


LOADED_TEXT = status_text(" Program loaded", LOADED_HELP)


def window_rows(screen):
    return screen.region_text(TOP, LEFT, ROWS, COLUMNS)


def shows_window(rows):
    def shows(screen):
        return window_rows(screen) == rows
    shows.__doc__ = f"the window with {rows[5].strip('█ ')!r} in row 5 and {rows[11].strip('█ ')!r} in row 11"
    return shows


def pop_up(session, names=SAMPLE_NAMES):
    """Alt+Ctrl; returns the settled screen with the menu of the names."""
    session.hold(*POPUP)
    return settled(session, shows_window(menu_text(names)))


def pop_up_after_a_mode_change(session, names=SAMPLE_NAMES, attempts=3, seconds=5):
    """Alt+Ctrl over a screen whose mode DOSBox may still be turning into a window of another size, which can
    lose the keys sent meanwhile: when no window has come within seconds, Alt+Ctrl is held again (a pop-up that
    is already up ignores it). Returns the settled screen with the menu of the names."""
    menu = shows_window(menu_text(names))
    for _ in range(attempts - 1):
        session.hold(*POPUP)
        if session.screen_within(menu, seconds) is not None:
            return session.read_screen()
    return pop_up(session, names)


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


def assert_foreground_whole(session, drive, commands):
    """Ends FOREGND REGS's wait: it found everything as it left it, and every command returned 0."""
    codes, result = finish(session, drive)
    assert result == b"OK\r\n", result.decode("ascii", "replace")
    assert codes == [(command, 0) for command in commands]


PAGING_FILE = "PDCK0000.DAT"
NOTEPAD_TITLE, NOTEPAD_HOTKEY = " Note pad ", ("Control_L", "Shift_L", "n")
# Each graphics mode of the VGA BIOS that GFXWAIT draws in: the bytes of each plane (or of its one window) and the
# number of planes it reports.
GFX_MODES = {0x12: (38400, 4), 0x0D: (8000, 4), 0x0E: (16000, 4), 0x10: (28000, 4), 0x13: (64000, 1),
             0x04: (16384, 1), 0x06: (16384, 1)}
GFX_MODE = 0x12  # GFXWAIT's mode when it is given none
G_KEY = 0x2267  # scan code 22h, character 'g'


def use_a_sample_over_graphics(session):
    """Over GFXWAIT's screen: pops up, loads ASCIITAB, calls and closes its window, unloads it and leaves, then
    presses the key that ends GFXWAIT's wait; returns the commands of the batch with their return codes."""
    pop_up_after_a_mode_change(session)
    load(session, "a")
    call(session, ASCIITAB_HOTKEY, ASCIITAB_TITLE)
    close_own_window(session, ASCIITAB_TITLE)
    unload(session)
    leave(session)
    session.press("g")
    return [(result.command, result.code) for result in session.wait()]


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


NO_WINDOW_SECONDS = 2.0


def assert_no_window_for_a_while(session, before):
    """Checks for a while that the screen stays as it was: no window, and no message of DOS's over it."""
    deadline = time.monotonic() + NO_WINDOW_SECONDS
    while time.monotonic() < deadline:
        screen = session.read_screen()
        assert screen == before, f"the screen changed:\n{screen}"


def outside_window(screen, before):
    """The cells outside the window that differ from the screen before."""
    return [(row, column) for row, column in screen.differences(before)
            if not (TOP <= row < TOP + ROWS and LEFT <= column < LEFT + COLUMNS)]
