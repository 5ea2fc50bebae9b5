"""floppies.py — the two floppy images of a run, made with mtools (A: the MS-DOS boot floppy, B: the drive folder), and B: copied back, whole or one file."""

import shutil
import tempfile
from pathlib import Path

from host_command import run_host_command

FLOPPY_KILOBYTES = "1440"


def make_boot_floppy(dos_image, floppy, files):
    """Copies the MS-DOS boot floppy to floppy (the original is only ever read) and adds the files to its root."""
    shutil.copyfile(dos_image, floppy)
    run_host_command(["mcopy", "-i", floppy, "-D", "o", *files, "::/"], f"adding {len(files)} files to the boot floppy")


def make_drive_floppy(floppy, drive):
    """Formats a blank 1.44 MB floppy and copies everything in the drive folder onto it, subfolders included."""
    run_host_command(["mformat", "-C", "-i", floppy, "-f", FLOPPY_KILOBYTES, "::"], "formatting floppy B:")
    entries = sorted(Path(drive).iterdir())
    if entries:
        run_host_command(["mcopy", "-i", floppy, "-s", "-m", "-D", "o", *entries, "::/"],
                         f"copying {drive} onto floppy B: (1.44 MB at most)")


def copy_back(floppy, drive, work_dir):
    """Makes the drive folder hold exactly what the floppy holds: files the guest wrote appear, files it deleted go."""
    extracted = Path(tempfile.mkdtemp(prefix="floppy-", dir=work_dir))
    try:
        listing = run_host_command(["mdir", "-i", floppy, "-b", "::/"], "listing floppy B:")
        if listing.strip():
            run_host_command(["mcopy", "-i", floppy, "-s", "-m", "-n", "::/*", extracted], "copying floppy B: out")
        for entry in Path(drive).iterdir():
            if entry.is_dir() and not entry.is_symlink():
                shutil.rmtree(entry)
            else:
                entry.unlink()
        shutil.copytree(extracted, drive, dirs_exist_ok=True)
    finally:
        shutil.rmtree(extracted, ignore_errors=True)


def copy_file_back(floppy, name, drive):
    """Copies the file name from the floppy's root into the drive folder; raises HostCommandError if it is not there."""
    run_host_command(["mcopy", "-i", floppy, "-n", f"::/{name}", Path(drive) / name],
                     f"copying {name} out of floppy B:")
