"""command_line_cases.py — the command lines of the end-to-end tests and the lines PAGEDOCK.COM answers them with: banner, hint, help and errors."""

import re

from conftest import REPOSITORY

PROGRAM_LIST = "TSR.LST"


def _notice_line():
    source = (REPOSITORY / "install" / "messages.cpp").read_text()
    return re.search(r'\bNoticeLine\[\] = "([^"]*)";', source).group(1)


BANNER = ["Quillon Pagedock, Version 1.0", _notice_line()]
HINT = "pagedock/? for help"
HELP = BANNER + [
    "format:  pagedock [parameters]",
    "parameters:",
    "/?    display help",
    "/d    drive:path for paging file",
    "/f    program name list (required)",
    "/h    alternate hotkey",
    "/r    restore screen after loading tsr",
    "/s    show the status of the resident copy",
    "/u    unload the resident copy",
    "/v    don't change video mode",
    "/x    swap through extended memory (XMS)",
]


def _error(code, text):
    return BANNER + [f"PAGEDOCK : error {code}: {text}", HINT]


# (command line, lines of standard output, return code), run in this order in one DOSBox session.
# The list names a program that exists, so a check that is missing shows up as some later message.
CASES = [
    ("PAGEDOCK /?", HELP, 0),
    ("PAGEDOCK", _error("C0004", "/f parameter missing"), 1),
    ("PAGEDOCK /q /ftsr.lst", _error("C0003", "invalid parameter"), 1),
    ("PAGEDOCK /q /?", HELP, 0),
    ("PAGEDOCK /ftsr.lst /d\\abcdefghijklmnop", _error("C0003", "invalid parameter"), 1),
    ("PAGEDOCK /s", _error("C0011", "not installed"), 1),
    ("PAGEDOCK /U", _error("C0011", "not installed"), 1),
    ("PAGEDOCK /s /ftsr.lst", _error("C0003", "invalid parameter"), 1),
    ("PAGEDOCK /s/u", _error("C0003", "invalid parameter"), 1),
    # Hotkeys that no key sends with Alt: no key, Alt itself (38h), a break code (B8h, Alt released).
    ("PAGEDOCK /ftsr.lst /h00", _error("C0003", "invalid parameter"), 1),
    ("PAGEDOCK /ftsr.lst /h56", _error("C0003", "invalid parameter"), 1),
    ("PAGEDOCK /h184 /ftsr.lst", _error("C0003", "invalid parameter"), 1),
    ("FAKERES", [], 0),
    ("PAGEDOCK /ftsr.lst", _error("C0009", "already installed"), 1),
    # FAKERES answers the installed check as a Pagedock of another version would: without its segment.
    ("PAGEDOCK /s", _error("C0012", "resident copy is of another version"), 1),
    ("PAGEDOCK /u", _error("C0012", "resident copy is of another version"), 1),
    ("PAGEDOCK /?", HELP, 0),
]
