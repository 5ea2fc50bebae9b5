"""test_soak.py — the short soak of the test command: 10 random pop-up cycles on MS-DOS 4.00 without a fault."""

import sys

from conftest import REPOSITORY, needs_msdos

sys.path.insert(0, str(REPOSITORY / "tools"))

import soak  # noqa: E402

pytestmark = needs_msdos


def test_ten_random_pop_up_cycles_leave_the_foreground_and_the_memory_chain_as_they_were():
    assert soak.run("msdos", cycles=10, seed=2026) == []
