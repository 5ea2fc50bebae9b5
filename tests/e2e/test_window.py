"""test_window.py — Pagedock's pop-up window and menu in DOSBox (WINDOW.COM, built from the same sources): what the
window shows, and that the screen under it comes back, over a text screen and over a mode 12h graphics screen.

With PAGEDOCK_MENU_PNG set, the text-screen test also saves its menu, cropped to the DOSBox window, to that path
(docs/menu.png for the README)."""

import os
import struct
import subprocess
import time

import pytest

TOP, LEFT, ROWS, COLUMNS = 5, 16, 15, 48
NORMAL, HIGHLIGHT = 0x17, 0x71
NAMES = ["notepad.com", "asciitab.com", "clock.com", "calc.com", "dialer.com"]
HELP_LINES = ["[Arrow keys]      Select program", "[Enter],[Letter]  Load program", "[Esc]             Exit"]
PATTERN_COLOURS = [0x07, 0x08, 0x03, 0x0B, 0x06, 0x02]
PLANE_BYTES = 38400          # what WINDOW G draws and dumps of each plane: the 640 x 480 screen
SAVED_PLANE_BYTES = 8192     # what a pop-up keeps of planes 2 and 3
RESULT = struct.Struct("<hB")  # the menu's result, the video mode after CloseScreen
DOSBOX_WINDOW = "640x400+0+0"


def framed(inside=b""):
    return b"\xdb" + inside.ljust(46) + b"\xdb"


def expected_characters():
    """The 15 rows of the window with the five programs and the menu help, in code page 437."""
    rows = [b"\xdb" + b"\xdf" * 17 + b" Pagedock " + b"\xdf" * 19 + b"\xdb", framed()]
    rows += [framed(f" {chr(ord('a') + i)} {name}".encode()) for i, name in enumerate(NAMES)]
    rows += [framed()] * 3
    rows.append(b"\xdb" + b"\xc4" * 46 + b"\xdb")
    rows += [framed(f" {line}".encode()) for line in HELP_LINES]
    rows.append(b"\xdb" + b"\xdc" * 46 + b"\xdb")
    return rows


def expected_attributes(selected):
    """Light grey on blue everywhere, blue on light grey on the 12 name cells of the selected entry."""
    rows = [bytes([NORMAL]) * COLUMNS for _ in range(ROWS)]
    rows[2 + selected] = bytes([NORMAL]) * 4 + bytes([HIGHLIGHT]) * 12 + bytes([NORMAL]) * 32
    return rows


def window_characters(screen):
    return [screen.region(TOP + row, LEFT, 1, COLUMNS)[0::2] for row in range(ROWS)]


def window_attributes(screen):
    return [screen.region_attrs(TOP + row, LEFT, 1, COLUMNS) for row in range(ROWS)]


def inside_window(row, column):
    return TOP <= row < TOP + ROWS and LEFT <= column < LEFT + COLUMNS


def text_pattern():
    """The screen WINDOW draws before the pop-up: "row nn " and letters, in colours that change along each row."""
    cells = bytearray()
    for row in range(25):
        label = f"row {row:02d} ".encode()
        for column in range(80):
            character = label[column] if column < len(label) else ord("A") + (row + column) % 26
            cells += bytes([character, PATTERN_COLOURS[(row * 3 + column // 8) % len(PATTERN_COLOURS)]])
    return bytes(cells)


def plane_pattern(plane):
    return bytes((i * (2 * plane + 1) + (i >> 7) + 0x40 * plane) & 0xFF for i in range(PLANE_BYTES))


def planes(path):
    data = path.read_bytes()
    assert len(data) == 4 * PLANE_BYTES, f"{path.name} holds {len(data)} bytes"
    return [data[plane * PLANE_BYTES:(plane + 1) * PLANE_BYTES] for plane in range(4)]


def first_difference(left, right):
    return next((i for i, (a, b) in enumerate(zip(left, right)) if a != b), None)


def read_result(dosbox, timeout_seconds=10.0):
    """The menu's result and the video mode, once WINDOW has written C:\\WINDOW.RES completely."""
    path = dosbox.wait_for_file("WINDOW.RES", timeout_seconds)
    deadline = time.monotonic() + timeout_seconds
    while path.stat().st_size < RESULT.size:
        assert time.monotonic() < deadline, "C:\\WINDOW.RES stayed incomplete"
        time.sleep(0.02)
    return RESULT.unpack(path.read_bytes())


def menu_screen(dosbox, selected):
    """The first screen whose window shows the highlight on the selected entry."""
    def highlighted(screen):
        return screen.region_attrs(TOP + 2 + selected, LEFT + 4, 1, 12) == bytes([HIGHLIGHT]) * 12
    highlighted.__doc__ = f"the menu with entry {selected} highlighted"
    dosbox.wait_for_screen(highlighted)
    return dosbox.read_screen()


def save_menu_picture(dosbox, tmp_path):
    target = os.environ.get("PAGEDOCK_MENU_PNG")
    if not target:
        return
    whole = tmp_path / "menu-whole.png"
    dosbox.screenshot(whole)
    subprocess.run(["convert", str(whole), "-crop", DOSBOX_WINDOW, "+repage", target], check=True, timeout=30)


@pytest.fixture
def window_tool(drive):
    if not (drive / "WINDOW.COM").exists():
        pytest.fail("WINDOW.COM is not in the build: build tests/dos/window first", pytrace=False)


@pytest.mark.usefixtures("window_tool")
def test_menu_over_a_text_screen_shows_the_exact_window_and_gives_the_screen_back(dosbox, tmp_path):
    dosbox.start(["WINDOW"], capture=False)
    before = dosbox.wait_for_screen(lambda screen: screen.raw == text_pattern())

    dosbox.press("space")
    menu = menu_screen(dosbox, 0)
    assert window_characters(menu) == expected_characters(), str(menu)
    assert window_attributes(menu) == expected_attributes(0), str(menu)
    assert [cell for cell in menu.differences(before) if not inside_window(*cell)] == [], str(menu)
    save_menu_picture(dosbox, tmp_path)

    dosbox.press("Down", "Down", "Up")
    moved = menu_screen(dosbox, 1)
    assert window_characters(moved) == expected_characters(), str(moved)
    assert window_attributes(moved) == expected_attributes(1), str(moved)

    dosbox.press("Escape")
    assert read_result(dosbox) == (-1, 0x03)
    after = dosbox.read_screen()
    assert after.differences(before) == [], str(after)

    dosbox.press("space")
    assert [(result.command, result.code) for result in dosbox.wait()] == [("WINDOW", 255)]


@pytest.mark.usefixtures("window_tool")
def test_menu_over_mode_12h_brings_back_the_planes_and_the_graphics_mode(dosbox, drive):
    dosbox.start(["WINDOW G"], capture=False)
    menu = menu_screen(dosbox, 0)
    assert window_characters(menu) == expected_characters(), str(menu)
    assert window_attributes(menu) == expected_attributes(0), str(menu)
    before = planes(drive / "BEFORE.BIN")
    for plane in range(4):
        assert before[plane] == plane_pattern(plane), f"WINDOW G did not draw plane {plane} as planned"

    dosbox.press("c")
    assert read_result(dosbox) == (2, 0x12)
    assert [(result.command, result.code) for result in dosbox.wait()] == [("WINDOW G", 2)]
    after = planes(drive / "AFTER.BIN")
    for plane in (2, 3):
        saved = slice(0, SAVED_PLANE_BYTES)
        assert first_difference(after[plane][saved], before[plane][saved]) is None, \
            f"plane {plane} differs at byte {first_difference(after[plane][saved], before[plane][saved])}"
    for plane in range(4):
        assert first_difference(after[plane], before[plane]) is None, \
            f"plane {plane} differs at byte {first_difference(after[plane], before[plane])} " \
            f"(planes 0 and 1 hold the text page)"
