"""test_command_line.py — PAGEDOCK.COM in DOSBox: its standard output, byte for byte, and its return code for each kind of command line."""

from command_line_cases import CASES, PROGRAM_LIST


def test_output_and_return_code_of_each_command_line(dosbox, drive):
    (drive / PROGRAM_LIST).write_bytes(b"NORES.COM\r\n")

    results = dosbox.run([command for command, _, _ in CASES])

    expected = [(command, "".join(line + "\r\n" for line in lines).encode("ascii"), code)
                for command, lines, code in CASES]
    assert [(result.command, result.raw_output, result.code) for result in results] == expected
