"""test_samples.py — the sample TSRs ASCIITAB and NOTEPAD in DOSBox, alone and together: installing, popping up, closing, popping up again."""

import time
from dataclasses import dataclass

import pytest

PROMPT = "C:\\>"
BOX_CORNERS = (0xDA, 0xBF, 0xC0, 0xD9)   # top left, top right, bottom left, bottom right
CLOSE_HINT = " Esc closes "
HEX_DIGITS = "0123456789ABCDEF"
NOTE_LINES = 4
NOTE_WIDTH = 36
CURSOR_CELL = (ord(" "), 0x07)


@dataclass(frozen=True)
class Sample:
    program: str
    letter: str         # held with Ctrl and Shift, it pops the window up
    title: str
    top: int
    left: int
    height: int
    width: int

    @property
    def installed_line(self):
        return f"{self.program} installed, Ctrl+Shift+{self.letter.upper()} to pop up"

    @property
    def hotkey(self):
        return ("Control_L", "Shift_L", self.letter)

    def contains(self, row, column):
        return self.top <= row < self.top + self.height and self.left <= column < self.left + self.width


ASCIITAB = Sample("ASCIITAB", "a", " ASCII table ", top=0, left=0, height=19, width=22)
NOTEPAD = Sample("NOTEPAD", "n", " Note pad ", top=19, left=40, height=6, width=40)
SAMPLES = [pytest.param(ASCIITAB, id="ASCIITAB"), pytest.param(NOTEPAD, id="NOTEPAD")]


def backdrop_commands():
    """ECHO lines that fill the screen with text in many colours (through DOSBox's ANSI console), so that a
    window restored wrongly, or a key that leaks to the prompt, changes something visible."""
    commands = []
    for line in range(22):
        text = f"backdrop {line:02d} " + "".join(chr(ord("A") + (line * 7 + column) % 26) for column in range(67))
        commands.append(f"ECHO \x1b[{1 if line % 3 == 0 else 0};{30 + line % 8};{40 + (line * 3 + 1) % 8}m{text}")
    commands.append("ECHO \x1b[0m")
    return commands


def install(dosbox, *samples):
    """Boots DOSBox on the backdrop and the samples' programs and returns the screen at the DOS prompt after them."""
    for sample in samples:
        if not (dosbox.drive / f"{sample.program}.COM").exists():
            pytest.fail(f"{sample.program}.COM is not in the build: build the samples first", pytrace=False)
    dosbox.start(backdrop_commands() + [sample.program for sample in samples], capture=False, exit_when_done=False)
    results = dosbox.wait()
    assert [(result.command, result.code) for result in results[-len(samples):]] == \
        [(sample.program, 0) for sample in samples]
    return dosbox.wait_for_screen(PROMPT)


def pop_up(dosbox, sample):
    dosbox.hold(*sample.hotkey)
    return dosbox.wait_for_screen(sample.title)


def read_until(dosbox, condition, what, timeout_seconds=5.0):
    """Reads the screen until condition(screen) holds and returns that screen."""
    deadline = time.monotonic() + timeout_seconds
    while True:
        screen = dosbox.read_screen()
        if condition(screen):
            return screen
        assert time.monotonic() < deadline, f"no {what} within {timeout_seconds:.0f} s:\n{screen}"
        time.sleep(0.1)


def close(dosbox, sample):
    """Presses Esc and returns the first screen without the sample's title."""
    dosbox.press("Escape")
    return read_until(dosbox, lambda screen: screen.find(sample.title) is None, f"screen without {sample.title!r}")


def note_lines(screen):
    return screen.region_text(NOTEPAD.top + 1, NOTEPAD.left + 2, NOTE_LINES, NOTE_WIDTH)


def assert_window_shown(sample, before, screen):
    """The framed window with its title is at its place, and nothing outside it has changed."""
    bottom, right = sample.top + sample.height - 1, sample.left + sample.width - 1
    corners = [(sample.top, sample.left), (sample.top, right), (bottom, sample.left), (bottom, right)]
    assert tuple(screen.cell(row, column)[0] for row, column in corners) == BOX_CORNERS, str(screen)
    assert screen.region_text(sample.top, sample.left + 2, 1, len(sample.title)) == [sample.title], str(screen)
    assert screen.region_text(bottom, sample.left + 2, 1, len(CLOSE_HINT)) == [CLOSE_HINT], str(screen)
    outside = [cell for cell in screen.differences(before) if not sample.contains(*cell)]
    assert outside == [], f"cells outside the window changed:\n{screen}"


@pytest.mark.parametrize("sample", SAMPLES)
def test_installing_prints_one_line_and_returns_to_the_prompt(dosbox, sample):
    screen = install(dosbox, sample)

    found = screen.find(sample.installed_line)
    assert found is not None and found[1] == 0, str(screen)
    assert [line.rstrip() for line in screen.lines[found[0]:]] == [sample.installed_line, PROMPT], str(screen)


@pytest.mark.parametrize("sample", SAMPLES)
def test_hotkey_shows_the_window_and_esc_puts_the_screen_back_each_time(dosbox, sample):
    before = install(dosbox, sample)

    for _ in range(2):
        assert_window_shown(sample, before, pop_up(dosbox, sample))
        assert close(dosbox, sample) == before


def test_ascii_table_shows_every_character_in_the_cell_of_its_hex_digits(dosbox):
    before = install(dosbox, ASCIITAB)

    screen = pop_up(dosbox, ASCIITAB)

    assert screen.region_text(1, 4, 1, 16) == [HEX_DIGITS]
    assert "".join(screen.line(row)[2] for row in range(2, 18)) == HEX_DIGITS
    misplaced = [code for code in range(256) if screen.cell(2 + code // 16, 4 + code % 16)[0] != code]
    assert misplaced == [], str(screen)
    assert close(dosbox, ASCIITAB) == before


def test_note_pad_keeps_the_typed_note_for_the_next_pop_up(dosbox):
    before = install(dosbox, NOTEPAD)
    pop_up(dosbox, NOTEPAD)

    dosbox.type_text("Shopping: milkk")
    dosbox.press("BackSpace", "Return")
    dosbox.type_text("and 12 eggs!")
    typed = dosbox.read_screen()
    assert close(dosbox, NOTEPAD) == before
    shown_again = pop_up(dosbox, NOTEPAD)

    expected = ["Shopping: milk", "and 12 eggs!", "", ""]
    assert [line.rstrip() for line in note_lines(typed)] == expected
    assert [line.rstrip() for line in note_lines(shown_again)] == expected
    assert shown_again.cell(NOTEPAD.top + 2, NOTEPAD.left + 2 + len("and 12 eggs!")) == CURSOR_CELL
    assert shown_again.region(NOTEPAD.top, NOTEPAD.left, NOTEPAD.height, NOTEPAD.width) == \
        typed.region(NOTEPAD.top, NOTEPAD.left, NOTEPAD.height, NOTEPAD.width)


def test_note_pad_wraps_long_lines_and_ignores_keys_once_it_is_full(dosbox):
    install(dosbox, NOTEPAD)
    pop_up(dosbox, NOTEPAD)

    dosbox.type_text("w" * 40)                          # wraps after 36
    dosbox.press("Return", "Return", "Return")           # the third finds no line below
    dosbox.type_text("last line " + "z" * 30)            # 40 characters for 36 cells
    dosbox.press("BackSpace")
    dosbox.type_text("!")
    screen = dosbox.read_screen()

    assert note_lines(screen) == ["w" * 36, "wwww".ljust(36), " " * 36, "last line " + "z" * 25 + "!"]
    assert CURSOR_CELL not in [screen.cell(NOTEPAD.top + 1 + row, NOTEPAD.left + 2 + column)
                               for row in range(NOTE_LINES) for column in range(NOTE_WIDTH)]


@pytest.mark.parametrize("sample", SAMPLES)
@pytest.mark.parametrize("modifiers, pops_up", [
    (("Control_R", "Shift_R"), True),
    (("Shift_L", "Control_L"), True),
    (("Control_L",), False),
    (("Shift_L",), False),
    (("Alt_L", "Control_L", "Shift_L"), False),
], ids=["right Ctrl+Shift", "Shift then Ctrl", "Ctrl alone", "Shift alone", "with Alt"])
def test_hotkey_needs_ctrl_and_shift_without_alt(dosbox, sample, modifiers, pops_up):
    install(dosbox, sample)

    dosbox.hold(*modifiers, sample.letter)
    screen = dosbox.read_screen()

    assert (screen.find(sample.title) is not None) == pops_up, str(screen)


@pytest.mark.parametrize("sample", SAMPLES)
def test_hotkey_and_esc_never_reach_the_program_underneath(dosbox, sample):
    command = "ECHO half and half"
    install(dosbox, sample)

    dosbox.type_text(command[:9])
    pop_up(dosbox, sample)
    close(dosbox, sample)
    dosbox.type_text(command[9:])
    dosbox.press("Return")

    def echoed(screen):
        found = screen.find(PROMPT + command)
        return found is not None and found[0] < 24 and screen.line(found[0] + 1).rstrip() == command[5:]
    read_until(dosbox, echoed, f"{command!r} typed round the pop-up and its output")


def test_both_loaded_each_hotkey_opens_only_its_own_window_and_one_opens_over_the_other(dosbox):
    before = install(dosbox, ASCIITAB, NOTEPAD)

    for sample in (ASCIITAB, NOTEPAD):
        assert_window_shown(sample, before, pop_up(dosbox, sample))
        assert close(dosbox, sample) == before
    table_only = pop_up(dosbox, ASCIITAB)
    assert_window_shown(NOTEPAD, table_only, pop_up(dosbox, NOTEPAD))
    assert close(dosbox, NOTEPAD) == table_only
    assert close(dosbox, ASCIITAB) == before
