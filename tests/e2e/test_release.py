"""test_release.py — the release zip and floppy image: exactly the files they should hold, the tested build byte for byte, the same bytes again from the same commit, and the floppy working on MS-DOS 4.00 as it is."""

import functools
import io
import os
import re
import shutil
import subprocess
import tarfile
import time
import zipfile

import session as msdos_session
from conftest import BUILD, REPOSITORY, _require, needs_msdos
from popup_steps import (ASCIITAB_HOTKEY, ASCIITAB_TITLE, AT_PROMPT, SAMPLE_NAMES, call, close_own_window, leave,
                         load, pop_up, settled, unload)

RELEASE = BUILD / "release"
ZIP, IMAGE = "pagedock-1.0.zip", "pagedock-1.0.img"
SAMPLES = ["ASCIITAB.COM", "NOTEPAD.COM"]
ZIP_LAYOUT = sorted(["APPINFO/PAGEDOCK.LSM", "BIN/PAGEDOCK.COM", "BIN/ASCIITAB.COM", "BIN/NOTEPAD.COM",
                     "DOC/PAGEDOCK/PAGEDOCK.TXT", "DOC/PAGEDOCK/LICENSE.TXT", "DOC/PAGEDOCK/EXAMPLE.LST",
                     "SOURCE/PAGEDOCK/SOURCES.ZIP"])
FLOPPY_FILES = sorted(["PAGEDOCK.COM", "ASCIITAB.COM", "NOTEPAD.COM", "EXAMPLE.LST", "PAGEDOCK.TXT", "LICENSE.TXT"])
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author", "Maintained-by",
              "Primary-site", "Original-site", "Platforms", "Copying-policy"]
EIGHT_THREE = re.compile(r"[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?")
FLOPPY_BYTES = 1440 * 1024


def release_file(name):
    path = RELEASE / name
    _require(path.exists(), f"{path} is missing: run tools/release.sh first (tools/test.sh does)")
    _require(release_of_head(), f"the release files in {RELEASE} are of another commit: run tools/release.sh again")
    return path


@functools.cache
def release_of_head():
    """Whether the release zip holds the sources of the commit checked out now."""
    with zipfile.ZipFile(RELEASE / ZIP) as archive:
        packed = archive.read("SOURCE/PAGEDOCK/SOURCES.ZIP")
    return packed == git("archive", "--format=zip", "--prefix=pagedock-1.0/", "HEAD", text=False)


def zip_files():
    with zipfile.ZipFile(release_file(ZIP)) as archive:
        return {info.filename: archive.read(info) for info in archive.infolist()}


def floppy_names(image):
    listing = subprocess.run(["mdir", "-i", image, "-b", "::/"], capture_output=True, text=True, check=True).stdout
    return sorted(line.strip().removeprefix("::/") for line in listing.splitlines() if line.strip())


def floppy_file(image, name):
    return subprocess.run(["mtype", "-i", image, f"::/{name}"], capture_output=True, check=True).stdout


def git(*arguments, text=True):
    return subprocess.run(["git", "-C", REPOSITORY, *arguments], capture_output=True, text=text, check=True).stdout


def built(name):
    folder = "samples/" if name in SAMPLES else ""
    return (BUILD / "dos" / f"{folder}{name}").read_bytes()


def dos_text(text):
    return text.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


# The zip

def test_the_zip_holds_the_package_layout_under_upper_case_8_3_names():
    names = sorted(zip_files())
    assert names == ZIP_LAYOUT
    assert [part for name in names for part in name.split("/") if not EIGHT_THREE.fullmatch(part)] == []


def test_the_lsm_entry_has_every_field_in_order_between_begin3_and_end():
    lines = zip_files()["APPINFO/PAGEDOCK.LSM"].decode("ascii").split("\r\n")
    assert lines[0] == "Begin3" and lines[-2:] == ["End", ""]
    fields = [line.split(":", 1) for line in lines[1:-2]]
    assert [field for field, _ in fields] == LSM_FIELDS
    values = {field: value.strip() for field, value in fields}
    assert [field for field, value in values.items() if not value] == []
    commit_day = time.strftime("%Y-%m-%d", time.gmtime(int(git("log", "-1", "--format=%ct"))))
    assert (values["Version"], values["Entered-date"]) == ("1.0", commit_day)
    assert "MIT" in values["Copying-policy"] and "LICENSE.TXT" in values["Copying-policy"]


def test_the_programs_in_the_zip_and_on_the_floppy_are_the_tested_build():
    files = zip_files()
    image = release_file(IMAGE)
    for name in ["PAGEDOCK.COM", *SAMPLES]:
        assert files[f"BIN/{name}"] == built(name), f"BIN/{name} is not the tested build"
        assert floppy_file(image, name) == built(name), f"{name} on the floppy is not the tested build"


def test_the_manual_licence_and_example_list_are_the_repository_s_in_dos_form():
    files = zip_files()
    expected = {"PAGEDOCK.TXT": (REPOSITORY / "docs" / "PAGEDOCK.TXT").read_bytes(),
                "LICENSE.TXT": dos_text((REPOSITORY / "LICENSE").read_bytes())}
    for name, content in expected.items():
        assert files[f"DOC/PAGEDOCK/{name}"] == content, name
    # Bare names work from wherever the list is, when that is the current directory.
    assert files["DOC/PAGEDOCK/EXAMPLE.LST"] == "".join(f"{sample}\r\n" for sample in SAMPLES).encode("ascii")
    assert "MIT License" in expected["LICENSE.TXT"].decode("ascii")


def test_the_sources_are_every_tracked_file_of_the_commit_and_nothing_else():
    commit_tree = tarfile.open(fileobj=io.BytesIO(git("archive", "--format=tar", "HEAD", text=False)))
    expected = {member.name: commit_tree.extractfile(member).read() for member in commit_tree if member.isfile()}
    with zipfile.ZipFile(io.BytesIO(zip_files()["SOURCE/PAGEDOCK/SOURCES.ZIP"])) as sources:
        packed = {info.filename.removeprefix("pagedock-1.0/"): sources.read(info)
                  for info in sources.infolist() if not info.is_dir()}
    assert sorted(packed) == sorted(expected)
    assert [name for name in expected if packed[name] != expected[name]] == []


# The floppy image

def test_the_floppy_is_a_1_44_mb_fat12_disk_labelled_pagedock_holding_the_release_files():
    image = release_file(IMAGE)
    boot_sector = image.read_bytes()[:512]
    assert image.stat().st_size == FLOPPY_BYTES
    assert (boot_sector[43:54], boot_sector[54:62]) == (b"PAGEDOCK   ", b"FAT12   ")
    listing = subprocess.run(["mdir", "-i", image, "::/"], capture_output=True, text=True, check=True).stdout
    assert "Volume in drive : is PAGEDOCK" in listing
    assert floppy_names(image) == FLOPPY_FILES
    files = zip_files()
    for name in ["EXAMPLE.LST", "PAGEDOCK.TXT", "LICENSE.TXT"]:
        assert floppy_file(image, name) == files[f"DOC/PAGEDOCK/{name}"], name


# Reproducibility

def test_release_sh_gives_the_same_bytes_again_and_leaves_no_temporary_folder(tmp_path):
    expected = {name: release_file(name).read_bytes() for name in (ZIP, IMAGE)}
    scratch = tmp_path / "tmp"
    scratch.mkdir()
    env = dict(os.environ, PAGEDOCK_BUILD=str(tmp_path / "build"), TMPDIR=str(scratch))
    run = subprocess.run([REPOSITORY / "tools" / "release.sh"], env=env, capture_output=True, text=True)
    assert run.returncode == 0, run.stdout + run.stderr

    again = tmp_path / "build" / "release"
    assert sorted(path.name for path in again.iterdir()) == sorted(expected)
    assert [name for name in expected if (again / name).read_bytes() != expected[name]] == []
    assert [str(again / name) for name in (ZIP, IMAGE) if str(again / name) not in run.stdout] == []
    assert list(scratch.iterdir()) == []


# The floppy at work

def at_the_floppy_prompt(drive_letter):
    def shows(screen):
        rows = [row for row, line in enumerate(screen.lines[:-1]) if line.rstrip() == AT_PROMPT]
        return bool(rows) and screen.line(rows[-1] + 1).rstrip() == f"{drive_letter}:\\>"
    shows.__doc__ = f"the {drive_letter}: prompt on the row after the one that reads {AT_PROMPT!r}"
    return shows


def install_from_the_floppy(session, drive_letter, commands):
    """Runs the commands, which install Pagedock from the floppy as the current drive, and returns the settled
    screen at the floppy's prompt after checking that both samples were captured and every command returned 0."""
    commands = commands + [f"ECHO {AT_PROMPT}"]
    session.start(commands, capture=False, exit_when_done=False)
    codes = [(result.command, result.code) for result in session.wait()]
    before = settled(session, at_the_floppy_prompt(drive_letter))
    assert before.find("PAGEDOCK : error") is None, str(before)
    assert [before.find(f"{sample[:-4]} installed") is not None for sample in SAMPLES] == [True, True], str(before)
    assert codes == [(command, 0) for command in commands]
    return before


def check_the_ascii_table_answers_and_the_prompt_comes_back(session, before):
    pop_up(session, SAMPLE_NAMES)
    loaded = load(session, "a")
    table = call(session, ASCIITAB_HOTKEY, ASCIITAB_TITLE)
    assert table.find(ASCIITAB_TITLE) == (0, 2), str(table)
    assert close_own_window(session, ASCIITAB_TITLE) == loaded
    unload(session, SAMPLE_NAMES)
    assert leave(session) == before


def release_floppy_as_drive_b(floppy, drive):
    """In place of a blank floppy B: with the drive folder's files, the release image with the session's batch
    file added: everything else on it is as the release has it."""
    shutil.copyfile(release_file(IMAGE), floppy)
    subprocess.run(["mcopy", "-i", floppy, "-D", "o", *sorted(drive.iterdir()), "::/"], check=True,
                   capture_output=True)


@needs_msdos
def test_on_ms_dos_the_floppy_as_b_installs_as_it_is_and_a_sample_answers_its_own_hotkey(tmp_path, monkeypatch):
    problem = msdos_session.missing_programs_problem()
    _require(problem is None, problem)
    monkeypatch.setattr(msdos_session, "make_drive_floppy", release_floppy_as_drive_b)
    drive = tmp_path / "c"
    drive.mkdir()
    with msdos_session.MsDosSession(drive, artifacts_dir=tmp_path) as msdos:
        before = install_from_the_floppy(msdos, "B", ["B:", "PAGEDOCK /FEXAMPLE.LST"])
        check_the_ascii_table_answers_and_the_prompt_comes_back(msdos, before)
    assert (drive / "PDCK0000.DAT").exists(), "the paging file was not made on the floppy"


def test_in_dosbox_the_floppy_image_as_a_installs_with_the_paging_file_on_a_mounted_folder(dosbox, tmp_path):
    """DOSBox's own FAT driver, which IMGMOUNT uses, does not lengthen a file written past its end, so the paging
    file goes onto the folder that is C:, as the README says."""
    image = tmp_path / IMAGE
    shutil.copyfile(release_file(IMAGE), image)
    before = install_from_the_floppy(dosbox, "A", [f'IMGMOUNT A "{image}" -t floppy', "A:", "PAGEDOCK /FEXAMPLE.LST /DC:"])
    check_the_ascii_table_answers_and_the_prompt_comes_back(dosbox, before)
