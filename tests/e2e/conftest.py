"""conftest.py — fixtures of the DOSBox end-to-end tests: a fresh C: drive folder holding the built DOS programs, and a session on it."""

import os
import shutil
import sys
from pathlib import Path

import pytest

REPOSITORY = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPOSITORY / "tools" / "dosbox"))

from harness import DosBoxSession  # noqa: E402

BUILD = Path(os.environ.get("PAGEDOCK_BUILD", REPOSITORY / "build"))
HOST_TOOLS = ("dosbox", "Xvfb", "xdotool", "xwd", "convert")
PROGRAM_FOLDERS = ("", "testtools", "samples")


def _require(condition, message):
    if not condition:
        pytest.fail(message, pytrace=False)


def fill_drive(drive):
    """Copies PAGEDOCK.COM, the test tools and the samples of the build flat into the folder that becomes C:."""
    missing = [tool for tool in HOST_TOOLS if shutil.which(tool) is None]
    _require(not missing, f"the end-to-end tests need {', '.join(missing)} on PATH "
                          f"(apt-get install dosbox xvfb xdotool x11-apps imagemagick)")
    dos = BUILD / "dos"
    for needed in (dos / "PAGEDOCK.COM", dos / "testtools" / "SCRDUMP.COM"):
        _require(needed.exists(), f"{needed} is missing: build first (cmake -S {REPOSITORY} -B {BUILD} && "
                                  f"cmake --build {BUILD}), or point PAGEDOCK_BUILD at the build folder")
    drive.mkdir(parents=True, exist_ok=True)
    for folder in PROGRAM_FOLDERS:
        for program in sorted((dos / folder).glob("*.COM")):
            shutil.copy2(program, drive / program.name)
    return drive


@pytest.fixture
def drive(tmp_path):
    """A fresh folder for C:, with the built DOS programs in it."""
    return fill_drive(tmp_path / "c")


@pytest.fixture
def dosbox(drive, tmp_path):
    """A DOSBox session on the drive; failure screenshots and logs land in the test's temporary folder."""
    with DosBoxSession(drive, artifacts_dir=tmp_path) as session:
        yield session
