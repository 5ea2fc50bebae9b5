"""test_harness.py — checks the DOSBox harness itself: return codes, screen read-back, typed keys, scan codes and clean-up."""

import struct
from pathlib import Path

import pytest

from conftest import (RaisedInTheBody, check_a_wait_that_times_out_reports_the_screen,
                      check_text_typed_at_the_prompt_is_echoed, processes_mentioning)
from harness import DosBoxSession

NORMAL_ATTRIBUTE = 0x07
F11_MAKE_AND_BREAK = b"\x57\xd7"


def test_return_codes_of_a_batch_are_recorded_exactly(dosbox):
    levels = [0, 1, 5, 9, 10, 42, 99, 100, 101, 109, 110, 199, 200, 201, 249, 250, 251, 254, 255]
    commands = ["NORES", "PAGEDOCK"] + [f"EXITWITH {level}" for level in levels]

    results = dosbox.run(commands)

    assert [(result.command, result.code) for result in results] == \
        [("NORES", 0), ("PAGEDOCK", 1)] + [(f"EXITWITH {level}", level) for level in levels]
    assert results[0].raw_output == b""


def test_echoed_text_is_read_back_at_its_row_in_normal_attribute(dosbox, tmp_path):
    text = "Harness screen check 0123"
    dosbox.start([f"ECHO {text}", "ECHO second row"], capture=False, exit_when_done=False)
    dosbox.wait()

    screen = dosbox.read_screen()

    assert screen.line(0) == text.ljust(80)
    assert screen.line(1).rstrip() == "second row"
    assert screen.line(2).startswith("C:\\>")
    assert screen.region_attrs(0, 0, 2, 80) == bytes([NORMAL_ATTRIBUTE]) * 160
    assert screen.cell(0, 0) == (ord("H"), NORMAL_ATTRIBUTE)
    assert screen.find("second row") == (1, 0)
    assert screen.region_text(0, 8, 1, 6) == ["screen"]

    png = tmp_path / "screen.png"
    dosbox.screenshot(png)
    signature, header = png.read_bytes()[:8], png.read_bytes()[12:24]
    assert signature == b"\x89PNG\r\n\x1a\n"
    assert header[:4] == b"IHDR" and struct.unpack(">II", header[4:]) == (1024, 768)


def test_text_typed_at_the_prompt_is_echoed_by_dos(dosbox):
    check_text_typed_at_the_prompt_is_echoed(dosbox, "echo Typed: AbC xyz 0123456789 -=[];',./\\ !@#$^&*()_+{}:\"~?")


def test_alt_and_ctrl_held_together_reach_port_60h_as_their_scan_codes(dosbox, drive):
    dosbox.start(["KEYLOG"], capture=False)
    dosbox.wait_for_screen("KEYLOG recording")

    dosbox.hold("Alt_L", "Control_L")
    dosbox.press("Escape")
    [result] = dosbox.wait()

    assert result.code == 0
    log = (drive / "KEYLOG.BIN").read_bytes().replace(F11_MAKE_AND_BREAK, b"")
    assert log == bytes([0x38, 0x1D, 0x9D, 0xB8, 0x01, 0x81])


@pytest.mark.parametrize("mode, steps, return_code", [
    ("C", [("KEYWAIT in DOS 08h", ["x"])], ord("x")),
    ("L", [("KEYWAIT in DOS 0Ah", ["a", "b", "c"]), ("abc", ["Return"])], 3),
    ("I", [("KEYWAIT: press Space", ["space"]), ("KEYWAIT in INT 09h", ["q"])], ord("q")),
], ids=["in DOS 08h", "in DOS 0Ah", "inside INT 09h polling INT 16h"])
def test_screen_is_read_while_a_program_waits_for_a_key_and_the_dump_key_reaches_no_one(
        dosbox, mode, steps, return_code):
    dosbox.start([f"KEYWAIT {mode}"], capture=False)
    for text, keys in steps:
        dosbox.wait_for_screen(text)
        dosbox.press(*keys)

    [result] = dosbox.wait()

    assert result.code == return_code


def test_a_wait_that_times_out_reports_the_screen_and_leaves_a_screenshot(dosbox, tmp_path):
    check_a_wait_that_times_out_reports_the_screen(dosbox)

    assert (tmp_path / "failure-1.png").stat().st_size > 0


def test_leaving_the_session_on_an_exception_stops_dosbox_and_xvfb(drive, tmp_path):
    with pytest.raises(RaisedInTheBody):
        with DosBoxSession(drive, artifacts_dir=tmp_path) as session:
            session.start(["KEYWAIT C"], capture=False)
            display, server, log_dir = session.display, session.display_pid, session.log_dir
            assert processes_mentioning(str(log_dir)) != []
            raise RaisedInTheBody()

    assert processes_mentioning(str(log_dir)) == []
    assert not Path(f"/proc/{server}").exists()
    # A parallel session may take the display number as soon as it is free; the lock then names its server.
    try:
        lock_holder = int(Path(f"/tmp/.X{display[1:]}-lock").read_text().strip() or 0)
    except FileNotFoundError:
        lock_holder = None
    assert lock_holder != server
