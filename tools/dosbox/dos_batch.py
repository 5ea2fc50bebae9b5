"""dos_batch.py — the batch file a session runs, and the output and return codes its commands leave behind."""

from dataclasses import dataclass

BATCH_FILE = "HB.BAT"
END_MARKER = "HB.END"
_HUNDREDS, _TENS, _UNITS = "HBH", "HBT", "HBU"


def output_file(index):
    return f"HB{index:03d}.OUT"


def code_file(index):
    return f"HB{index:03d}.RC"


@dataclass
class CommandResult:
    """What one command of a batch did: its ERRORLEVEL afterwards and, when captured, its standard output."""
    command: str
    code: int
    raw_output: bytes = None

    @property
    def output(self):
        """Standard output decoded from code page 437 (line ends kept as they are)."""
        if self.raw_output is None:
            raise ValueError(f"the output of {self.command!r} was not captured")
        return self.raw_output.decode("cp437")


def _errorlevel_lines(target):
    """Batch lines that write the ERRORLEVEL (0..255) in decimal to C:\\target, one digit at a time.

    IF ERRORLEVEL n holds for every level >= n, so each digit is the last one that still holds given
    the digits found before it. DOSBox reads n into a byte, so a number above 255 wraps around
    (260 would test for 4): the lines that could form one are skipped when the digits so far are 2 or 25."""
    hundreds, tens, units = (f"%{name}%" for name in (_HUNDREDS, _TENS, _UNITS))
    lines = [f"SET {_HUNDREDS}=0", f"IF ERRORLEVEL 100 SET {_HUNDREDS}=1", f"IF ERRORLEVEL 200 SET {_HUNDREDS}=2",
             f"SET {_TENS}=0"]
    for digit in range(1, 10):
        guard = f'IF NOT "{hundreds}"=="2" ' if digit > 5 else ""
        lines.append(f"{guard}IF ERRORLEVEL {hundreds}{digit}0 SET {_TENS}={digit}")
    lines.append(f"SET {_UNITS}=0")
    for digit in range(1, 10):
        guard = f'IF NOT "{hundreds}{tens}"=="25" ' if digit > 5 else ""
        lines.append(f"{guard}IF ERRORLEVEL {hundreds}{tens}{digit} SET {_UNITS}={digit}")
    lines.append(f"ECHO {hundreds}{tens}{units}>C:\\{target}")
    return lines


def batch_text(commands, capture):
    """The whole batch: each command (its standard output redirected when capture is set) followed by
    the lines that record its return code, and at the end the marker that tells the host it is done."""
    lines = ["@ECHO OFF"]
    for index, command in enumerate(commands):
        lines.append(f"{command} >C:\\{output_file(index)}" if capture else command)
        lines += _errorlevel_lines(code_file(index))
    lines += [f"SET {name}=" for name in (_HUNDREDS, _TENS, _UNITS)]
    lines.append(f"ECHO end>C:\\{END_MARKER}")
    return "".join(line + "\r\n" for line in lines)


def leftover_files(drive):
    """The files an earlier batch left in the drive folder, which must go before the next one starts."""
    return [drive / BATCH_FILE, drive / END_MARKER,
            *drive.glob("HB[0-9][0-9][0-9].OUT"), *drive.glob("HB[0-9][0-9][0-9].RC")]


def recorded_codes(drive, count):
    """How many of the first count commands have their return code recorded so far."""
    return sum(1 for index in range(count) if (drive / code_file(index)).exists())


def read_results(drive, commands, capture):
    results = []
    for index, command in enumerate(commands):
        code_path = drive / code_file(index)
        text = code_path.read_bytes().decode("ascii", "replace").strip() if code_path.exists() else ""
        if not text.isdigit():
            raise ValueError(f"no return code was recorded for {command!r} (C:\\{code_file(index)}: {text!r})")
        output = (drive / output_file(index)).read_bytes() if capture else None
        results.append(CommandResult(command, int(text), output))
    return results
