"""test_msdos.py — PAGEDOCK.COM and the QEMU session on a real MS-DOS 4.00 kernel: command lines as in DOSBox, return codes, typed text, held Alt+Ctrl, files and clean-up."""

import struct
from pathlib import Path

import pytest

from command_line_cases import CASES, PROGRAM_LIST
from conftest import (RaisedInTheBody, check_a_wait_that_times_out_reports_the_screen,
                      check_text_typed_at_the_prompt_is_echoed, needs_msdos, processes_mentioning)
from session import MsDosSession

pytestmark = needs_msdos

VGA_TEXT_PIXELS = (720, 400)


def png_size(path):
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", f"{path} is no PNG image"
    return struct.unpack(">II", data[16:24])


def test_each_command_line_gives_the_same_output_and_return_code_as_in_dosbox(msdos, drive):
    (drive / PROGRAM_LIST).write_bytes(b"NORES.COM\r\n")

    results = msdos.run([command for command, _, _ in CASES])

    expected = [(command, "".join(line + "\r\n" for line in lines).encode("ascii"), code)
                for command, lines, code in CASES]
    assert [(result.command, result.raw_output, result.code) for result in results] == expected


def test_return_codes_are_recorded_exactly_by_the_errorlevel_tests_of_command_com(msdos):
    levels = [0, 1, 9, 10, 42, 99, 100, 109, 110, 199, 200, 201, 249, 250, 251, 255]

    results = msdos.run(["NORES"] + [f"EXITWITH {level}" for level in levels])

    assert [(result.command, result.code) for result in results] == \
        [("NORES", 0)] + [(f"EXITWITH {level}", level) for level in levels]
    assert results[0].raw_output == b""


def test_text_typed_at_the_prompt_is_echoed_by_dos(msdos):
    check_text_typed_at_the_prompt_is_echoed(msdos, "echo Typed: AbC xyz 0123456789 -=[];',./\\ `~!@#$%^&*()_+{}:\"?")


def test_alt_and_ctrl_held_together_reach_port_60h_as_their_scan_codes(msdos):
    msdos.start(["KEYLOG"], capture=False)
    msdos.wait_for_screen("KEYLOG recording")

    msdos.hold("Alt_L", "Control_L")
    msdos.press("Escape")
    log = msdos.wait_for_file("KEYLOG.BIN").read_bytes()
    [result] = msdos.wait()

    assert result.code == 0
    assert log == bytes([0x38, 0x1D, 0x9D, 0xB8, 0x01, 0x81])


@pytest.mark.parametrize("exit_when_done", [True, False], ids=["QEMU ended by QEMUEXIT", "QEMU left at the prompt"])
def test_files_the_guest_writes_and_deletes_show_in_the_drive_folder_when_the_batch_is_over(
        msdos, drive, exit_when_done):
    (drive / "OLD.TXT").write_bytes(b"old\r\n")

    msdos.start(["ECHO new>NEW.TXT", "DEL OLD.TXT", "MD SUB", "ECHO inside>SUB\\IN.TXT"], capture=False,
                exit_when_done=exit_when_done)
    msdos.wait()

    assert (drive / "NEW.TXT").read_bytes() == b"new\r\n"
    assert not (drive / "OLD.TXT").exists()
    assert (drive / "SUB" / "IN.TXT").read_bytes() == b"inside\r\n"
    assert msdos.running() != exit_when_done


def test_a_wait_that_times_out_reports_the_screen_and_leaves_a_screenshot(msdos, tmp_path):
    check_a_wait_that_times_out_reports_the_screen(msdos)

    assert png_size(tmp_path / "failure-1.png") == VGA_TEXT_PIXELS


def test_leaving_the_session_on_an_exception_stops_qemu_and_removes_its_socket_and_floppies(drive, tmp_path):
    with pytest.raises(RaisedInTheBody):
        with MsDosSession(drive, artifacts_dir=tmp_path) as session:
            session.start(["KEYWAIT C"], capture=False)
            runtime = session.runtime_dir
            assert processes_mentioning(str(runtime)) != []
            assert [path for path in runtime.iterdir() if path.is_socket()] != []
            raise RaisedInTheBody()

    assert processes_mentioning(str(runtime)) == []
    assert not runtime.exists()
