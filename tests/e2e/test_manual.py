"""test_manual.py — the DOS manual docs/PAGEDOCK.TXT: a plain CR LF text in code page 437 that fits the DOS screen and names every option and message the program has."""

import re
import subprocess

from conftest import BUILD, REPOSITORY, require_built

MANUAL = REPOSITORY / "docs" / "PAGEDOCK.TXT"
WIDTH = 78
HELP_LINE = re.compile(rb"/(.)    [ -~]+\0")
ERROR_LINE = re.compile(r"PAGEDOCK : error (C\d{4}): ([ !#-~]*)")  # up to the NUL or the closing quote


def manual_lines():
    data = MANUAL.read_bytes()
    assert data.endswith(b"\r\n"), "the manual's last line has no CR LF"
    return data[:-2].split(b"\r\n")


def built_program_text():
    require_built("PAGEDOCK.COM")
    return (BUILD / "dos" / "PAGEDOCK.COM").read_bytes()


def help_letters():
    """The option letters of the built program's help listing."""
    return sorted({match.group(1).decode("ascii") for match in HELP_LINE.finditer(built_program_text())})


def error_lines():
    """Code and text of every error line, in the built program and in the tracked C++ sources."""
    sources = subprocess.run(["git", "-C", REPOSITORY, "ls-files", "*.cpp"], capture_output=True, text=True,
                             check=True).stdout.split()
    texts = [built_program_text().decode("cp437")] + [(REPOSITORY / path).read_text() for path in sources
                                                       if not path.startswith("tests/")]
    return sorted({match.groups() for text in texts for match in ERROR_LINE.finditer(text)})


def test_every_line_ends_in_cr_lf_fits_78_columns_and_is_plain_code_page_437():
    problems = []
    for number, line in enumerate(manual_lines(), start=1):
        if b"\r" in line or b"\n" in line:
            problems.append(f"line {number}: a CR or LF that is not part of a CR LF")
        text = line.decode("cp437")
        if len(text) > WIDTH:
            problems.append(f"line {number}: {len(text)} columns")
        if any(ord(character) < 0x20 or ord(character) == 0x7F for character in text):
            problems.append(f"line {number}: a control character (a tab, say)")
    assert problems == []


def test_every_option_of_the_help_listing_has_its_own_paragraph():
    letters = help_letters()
    assert len(letters) >= 2, f"the help listing of PAGEDOCK.COM was not found (letters {letters})"
    lines = [line.decode("cp437") for line in manual_lines()]
    undocumented = [letter for letter in letters
                    if not any(re.match(rf"/{re.escape(letter)}  \S", line, re.IGNORECASE) for line in lines)]
    assert undocumented == []


def test_every_error_line_of_the_program_is_explained_under_its_code_and_text():
    errors = error_lines()
    assert errors, "no error line was found in PAGEDOCK.COM or the sources"
    lines = [line.decode("cp437") for line in manual_lines()]
    missing = [f"{code} {text}" for code, text in errors if not any(line.startswith(f"{code} {text}") for line in lines)]
    assert missing == []
