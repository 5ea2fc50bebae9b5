"""conftest.py — for the end-to-end tests: a fresh C: drive folder holding the built DOS programs, a DOSBox or an MS-DOS session on it, and the checks both share."""

import os
import shutil
import sys
from pathlib import Path

import pytest

REPOSITORY = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPOSITORY / "tools" / "dosbox"))
sys.path.insert(0, str(REPOSITORY / "tools" / "qemu"))

from harness import DosBoxSession, HarnessError  # noqa: E402
from session import DEFAULT_IMAGE as MSDOS_IMAGE, MsDosSession, missing_programs_problem  # noqa: E402

BUILD = Path(os.environ.get("PAGEDOCK_BUILD", REPOSITORY / "build"))
HOST_TOOLS = ("dosbox", "Xvfb", "xdotool", "xwd", "convert")
PROGRAM_FOLDERS = ("", "testtools", "samples")
TRACED_FOLDER = "trace"

needs_msdos = pytest.mark.skipif(not MSDOS_IMAGE.exists(),
                                 reason=f"{MSDOS_IMAGE} is absent: there is no MS-DOS 4.00 floppy to boot")


def pytest_collection_modifyitems(items):
    """Marks every test or parameter that needs the MS-DOS image with the msdos marker (pytest.ini)."""
    for item in items:
        if any(mark == needs_msdos.mark for mark in item.iter_markers("skipif")):
            item.add_marker(pytest.mark.msdos)


def _require(condition, message):
    if not condition:
        pytest.fail(message, pytrace=False)


def fill_drive(drive):
    """Copies PAGEDOCK.COM, the test tools and the samples of the build flat into the folder that becomes C:."""
    require_built("PAGEDOCK.COM", "testtools/SCRDUMP.COM")
    drive.mkdir(parents=True, exist_ok=True)
    copy_programs(drive)
    return drive


def require_built(*programs):
    """Fails the test unless each of the programs (paths below build/dos) has been built."""
    for program in programs:
        needed = BUILD / "dos" / program
        _require(needed.exists(), f"{needed} is missing: build first (cmake -S {REPOSITORY} -B {BUILD} && "
                                  f"cmake --build {BUILD}), or point PAGEDOCK_BUILD at the build folder")


def copy_programs(drive):
    """Copies PAGEDOCK.COM, the test tools and the samples of the build flat into the folder drive."""
    for folder in PROGRAM_FOLDERS:
        for program in sorted((BUILD / "dos" / folder).glob("*.COM")):
            shutil.copy2(program, drive / program.name)


@pytest.fixture
def drive(tmp_path):
    """A fresh folder for C:, with the built DOS programs in it."""
    return fill_drive(tmp_path / "c")


def dosbox_session(drive, tmp_path, **options):
    """A DOSBox session on the drive; failure screenshots and logs land in the test's temporary folder."""
    missing = [tool for tool in HOST_TOOLS if shutil.which(tool) is None]
    _require(not missing, f"the end-to-end tests need {', '.join(missing)} on PATH "
                          f"(apt-get install dosbox xvfb xdotool x11-apps imagemagick)")
    return DosBoxSession(drive, artifacts_dir=tmp_path, **options)


@pytest.fixture
def dosbox(drive, tmp_path):
    """A DOSBox session with upper memory blocks, as DOSBox gives them by default."""
    with dosbox_session(drive, tmp_path) as session:
        yield session


@pytest.fixture
def dosbox_conventional(drive, tmp_path):
    """A DOSBox session without upper memory blocks, where Pagedock stays in conventional memory."""
    with dosbox_session(drive, tmp_path, upper_memory=False) as session:
        yield session


@pytest.fixture
def msdos(drive, tmp_path):
    """An MS-DOS session on the drive; failure screenshots, QEMU logs and the trace land in the test's temporary
    folder. It runs Pagedock's traced twin, which writes where a pop-up got to on QEMU's debug port."""
    problem = missing_programs_problem()
    _require(problem is None, problem)
    require_built(f"{TRACED_FOLDER}/PAGEDOCK.COM")
    shutil.copy2(BUILD / "dos" / TRACED_FOLDER / "PAGEDOCK.COM", drive / "PAGEDOCK.COM")
    with MsDosSession(drive, artifacts_dir=tmp_path) as session:
        yield session


def pagedock_elf(session=None):
    """The ELF file of the PAGEDOCK.COM that the session runs: the traced twin's on MS-DOS."""
    return BUILD / ("pagedock_trace.elf" if isinstance(session, MsDosSession) else "pagedock.elf")


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """A failed MS-DOS test shows where Pagedock's pop-up got to, beside the screen."""
    outcome = yield
    report = outcome.get_result()
    if report.when == "call" and report.failed:
        for value in item.funcargs.values():
            if isinstance(value, MsDosSession) and value.trace():
                report.sections.append(("Pagedock's trace (debug port E9h)", value.trace()))


@pytest.fixture(params=["dosbox", pytest.param("msdos", marks=needs_msdos)])
def session(request):
    """A DOSBox session, then an MS-DOS one, on the drive: a test that takes it runs on both."""
    return request.getfixturevalue(request.param)


@pytest.fixture(params=["dosbox_conventional", pytest.param("msdos", marks=needs_msdos)])
def conventional_session(request):
    """A DOSBox session without upper memory, then an MS-DOS one: where Pagedock stays in conventional memory."""
    return request.getfixturevalue(request.param)


def on_msdos(session):
    """Whether the session runs the real MS-DOS kernel rather than DOSBox."""
    return isinstance(session, MsDosSession)


def check_text_typed_at_the_prompt_is_echoed(session, typed):
    """Types the command line typed at the prompt of a session left there, checks that each key but Space
    changed one cell after the prompt, and that Return runs it (typed is an echo command)."""
    prompt = "C:\\>"
    session.start([], capture=False, exit_when_done=False)
    session.wait()
    before = session.wait_for_screen(prompt)
    row, column = before.find(prompt)

    session.type_text(typed)
    typed_screen = session.wait_for_screen(prompt + typed)
    session.press("Return")
    session.wait_for_screen(lambda screen: screen.line(row + 1).rstrip() == typed[len("echo "):])

    start = column + len(prompt)
    assert typed_screen.differences(before) == [(row, start + index) for index, key in enumerate(typed) if key != " "]


def check_a_wait_that_times_out_reports_the_screen(session):
    """Lets wait() time out while KEYWAIT waits for a key and checks that the failure quotes the screen and
    stops the emulator; the failure screenshot is the caller's to check."""
    session.start(["KEYWAIT C"], capture=False)
    session.wait_for_screen("KEYWAIT in DOS 08h")

    with pytest.raises(HarnessError) as failure:
        session.wait(timeout_seconds=1)

    message = str(failure.value)
    assert "did not finish within 1 s" in message
    assert "KEYWAIT in DOS 08h" in message
    assert not session.running()


def processes_mentioning(text):
    """The ids of the processes whose command line holds text."""
    found = []
    for cmdline in Path("/proc").glob("[0-9]*/cmdline"):
        try:
            if text.encode() in cmdline.read_bytes():
                found.append(cmdline.parent.name)
        except OSError:
            pass
    return found


class RaisedInTheBody(Exception):
    """What a test raises inside a with-block to see what leaving it on an exception cleans up."""
