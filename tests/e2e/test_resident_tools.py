"""test_resident_tools.py — checks FOREGND.COM and INDOSSHM.COM, the tools of the resident pop-up tests, on their own in DOSBox."""

import pytest

RESULT_FILE = "FGRESULT.TXT"
EXIT_USAGE = 2


def _result(drive):
    return (drive / RESULT_FILE).read_bytes()


def test_regs_reports_ok_after_an_undisturbed_wait_and_takes_the_key_that_ended_it(dosbox, drive):
    dosbox.start(["FOREGND REGS", "FOREGND CHAR"], capture=False)
    dosbox.wait_for_screen("FOREGND waiting")
    dosbox.press("x")
    dosbox.wait_for_screen("FOREGND char")
    regs_result = _result(drive)
    dosbox.press("y")

    regs, char = dosbox.wait()

    assert regs_result == b"OK\r\n"
    assert (regs.code, char.code) == (0, 0)
    assert _result(drive) == b"79\r\n", "the key that ended the REGS wait was left in the keyboard buffer"


@pytest.mark.parametrize("command, typed, line", [
    ("FOREGND LINE", "Hello, World 123", b"Hello, World 123"),
    ("foregnd Line", "", b""),
    ("FOREGND   line", "0123456789" * 6, b"0123456789" * 6),
], ids=["text", "empty line, mode in mixed case", "60 characters, a full line"])
def test_line_writes_the_line_dos_function_0ah_returned(dosbox, drive, command, typed, line):
    dosbox.start([command], capture=False)
    dosbox.wait_for_screen("FOREGND line")
    if typed:
        dosbox.type_text(typed)
    dosbox.press("Return")

    [result] = dosbox.wait()

    assert result.code == 0
    assert _result(drive) == line + b"\r\n"


@pytest.mark.parametrize("key, code", [("a", b"61"), ("Z", b"5A"), ("Escape", b"1B"), ("Return", b"0D")])
def test_char_writes_the_code_dos_function_08h_returned_in_hex(dosbox, drive, key, code):
    dosbox.start(["FOREGND CHAR"], capture=False)
    dosbox.wait_for_screen("FOREGND char")
    dosbox.press(key)

    [result] = dosbox.wait()

    assert result.code == 0
    assert _result(drive) == code + b"\r\n"


@pytest.mark.parametrize("command", ["FOREGND", "FOREGND REGSX", "FOREGND LIN", "FOREGND XYZ"])
def test_an_unknown_mode_gets_the_usage_line_and_no_result_file(dosbox, drive, command):
    [result] = dosbox.run([command])

    assert result.code == EXIT_USAGE
    assert result.output == "usage: FOREGND REGS|LINE|CHAR\r\n"
    assert not (drive / RESULT_FILE).exists()


def test_console_input_still_works_through_the_indos_shim(dosbox, drive):
    dosbox.start(["INDOSSHM", "FOREGND LINE", "FOREGND CHAR"], capture=False)
    dosbox.wait_for_screen("INDOSSHM installed")
    dosbox.wait_for_screen("FOREGND line")
    dosbox.type_text("through the shim")
    dosbox.press("Return")
    dosbox.wait_for_screen("FOREGND char")
    line_result = _result(drive)
    dosbox.press("Q")

    results = dosbox.wait()

    assert [result.code for result in results] == [0, 0, 0]
    assert line_result == b"through the shim\r\n"
    assert _result(drive) == b"51\r\n"
