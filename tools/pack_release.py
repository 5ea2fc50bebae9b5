"""pack_release.py — lays the built programs, the manual, the licence and the sources out as the release zip and floppy image.

    pack_release.py --programs DOS_DIR --tree SOURCE_TREE --sources SOURCES.ZIP --out RELEASE_DIR

Every time stamp is SOURCE_DATE_EPOCH (the commit's date), so one commit always gives the same bytes.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

NAME, VERSION = "PAGEDOCK", "1.0"
ZIP_NAME, IMAGE_NAME = f"pagedock-{VERSION}.zip", f"pagedock-{VERSION}.img"
SAMPLES = ("ASCIITAB.COM", "NOTEPAD.COM")
# Bare names: DOS runs them from the current directory of the current drive, where the list itself is.
EXAMPLE_LIST = "".join(f"{sample}\r\n" for sample in SAMPLES)
FLOPPY_LABEL = NAME
FLOPPY_SERIAL = "50444B31"  # fixed, or mformat would draw a new one each time
FLOPPY_KILOBYTES = "1440"
FILE_ATTRIBUTE_ARCHIVE = 0x20
ZIP_MADE_BY_MSDOS = 0


def lsm_text(entered):
    fields = [
        ("Title", "Pagedock"),
        ("Version", VERSION),
        ("Entered-date", entered),
        ("Description", "Keeps up to 24 TSRs on disk; Alt+Ctrl swaps one in to use."),
        ("Keywords", "tsr, resident, swap, pop-up, memory, manager"),
        ("Author", "Quillon Software"),
        ("Maintained-by", "Quillon Software"),
        ("Primary-site", "none yet; SOURCE\\PAGEDOCK\\SOURCES.ZIP holds the sources"),
        ("Original-site", "none yet; SOURCE\\PAGEDOCK\\SOURCES.ZIP holds the sources"),
        ("Platforms", "DOS 3.1 or later on an 80386 or later"),
        ("Copying-policy", "MIT, see DOC\\PAGEDOCK\\LICENSE.TXT"),
    ]
    lines = ["Begin3"] + [f"{field + ':':<16}{value}" for field, value in fields] + ["End"]
    return "".join(line + "\r\n" for line in lines)


def dos_text(path):
    """A text file of the tree with CR LF line ends, as DOS editors and TYPE want them."""
    text = path.read_bytes().replace(b"\r\n", b"\n")
    return text.replace(b"\n", b"\r\n")


def release_files(programs, tree, sources, entered):
    """Every file of the zip by its path there, with its bytes."""
    doc = f"DOC/{NAME}"
    files = {
        f"APPINFO/{NAME}.LSM": lsm_text(entered).encode("ascii"),
        f"BIN/{NAME}.COM": (programs / f"{NAME}.COM").read_bytes(),
        f"{doc}/{NAME}.TXT": (tree / "docs" / f"{NAME}.TXT").read_bytes(),
        f"{doc}/LICENSE.TXT": dos_text(tree / "LICENSE"),
        f"{doc}/EXAMPLE.LST": EXAMPLE_LIST.encode("ascii"),
        f"SOURCE/{NAME}/SOURCES.ZIP": sources.read_bytes(),
    }
    for sample in SAMPLES:
        files[f"BIN/{sample}"] = (programs / "samples" / sample).read_bytes()
    return files


def write_zip(path, files, epoch):
    stamp = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(path, "w") as archive:
        for name in sorted(files):
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = ZIP_MADE_BY_MSDOS
            info.external_attr = FILE_ATTRIBUTE_ARCHIVE
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, files[name], compresslevel=9)


def write_floppy(path, files, epoch):
    """A 1.44 MB FAT12 floppy holding the files flat in its root. mtools dates the volume label by
    SOURCE_DATE_EPOCH and each file by its modification time (-m), which is set to the epoch here."""
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch), TZ="UTC", MTOOLS_NO_VFAT="1")
    path.unlink(missing_ok=True)
    subprocess.run(["mformat", "-C", "-i", path, "-f", FLOPPY_KILOBYTES, "-v", FLOPPY_LABEL, "-N", FLOPPY_SERIAL, "::"],
                   env=env, check=True)
    with tempfile.TemporaryDirectory(prefix="pagedock-floppy-") as staging:
        staged = []
        for name in sorted(files):
            file = Path(staging) / name
            file.write_bytes(files[name])
            os.utime(file, (epoch, epoch))
            staged.append(file)
        subprocess.run(["mcopy", "-i", path, "-m", "-D", "o", *staged, "::/"], env=env, check=True)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--programs", type=Path, required=True, help="build/dos of a build of the release's tree")
    parser.add_argument("--tree", type=Path, required=True, help="the release's source tree, as git exported it")
    parser.add_argument("--sources", type=Path, required=True, help="the zip of that tree that goes into the package")
    parser.add_argument("--out", type=Path, required=True, help="folder for the zip and the image")
    options = parser.parse_args(argv)

    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    entered = time.strftime("%Y-%m-%d", time.gmtime(epoch))
    files = release_files(options.programs, options.tree, options.sources, entered)
    floppy = {name.rsplit("/", 1)[1]: files[name]
              for name in files if name.startswith(("BIN/", f"DOC/{NAME}/"))}

    options.out.mkdir(parents=True, exist_ok=True)
    write_zip(options.out / ZIP_NAME, files, epoch)
    write_floppy(options.out / IMAGE_NAME, floppy, epoch)
    for name in (ZIP_NAME, IMAGE_NAME):
        print(options.out / name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
