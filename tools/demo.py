"""demo.py — Pagedock over the sample TSRs in DOSBox: in a window when a display is there, otherwise scripted with screenshots."""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parents[1]
BUILD = Path(os.environ.get("PAGEDOCK_BUILD", REPOSITORY / "build"))
DEMO = BUILD / "demo"
sys.path.insert(0, str(REPOSITORY / "tools" / "dosbox"))

from harness import DosBoxSession  # noqa: E402

SAMPLES = ("ASCIITAB.COM", "NOTEPAD.COM")
LIST = "SAMPLES.LST"
INSTALL = f"PAGEDOCK /f{LIST}"


def fill_drive(drive):
    """PAGEDOCK.COM, the samples, the screen dump tool and a program name list naming the samples."""
    drive.mkdir(parents=True, exist_ok=True)
    dos = BUILD / "dos"
    for program in [dos / "PAGEDOCK.COM", dos / "testtools" / "SCRDUMP.COM"] + [dos / "samples" / s for s in SAMPLES]:
        shutil.copy2(program, drive / program.name)
    (drive / LIST).write_bytes("".join(f"C:\\{s}\r\n" for s in SAMPLES).encode("ascii") + b"\r\n")


def interactive(drive):
    """DOSBox in a window on the user's display, Pagedock installed, at the DOS prompt."""
    conf = drive.parent / "demo.conf"
    conf.write_text("\n".join([
        "[sdl]", "usescancodes=false", "[cpu]", "cycles=fixed 20000", "[mixer]", "nosound=true", "[autoexec]",
        f'MOUNT C "{drive}"', "C:", INSTALL,
        "ECHO Alt+Ctrl pops Pagedock up. Pick a program, then Ctrl+Shift+A (ASCII table) or",
        "ECHO Ctrl+Shift+N (note pad) calls it; Esc unloads it, Esc again leaves the menu.", ""]))
    subprocess.run(["dosbox", "-conf", str(conf)], check=False)


def scripted(drive):
    """Installs, pops up, loads the ASCII table, calls it and goes back, saving a screenshot of each step."""
    shots = DEMO
    with DosBoxSession(drive, artifacts_dir=drive.parent) as dosbox:
        dosbox.start([INSTALL, "ECHO Pagedock is resident."], capture=False, exit_when_done=False)
        dosbox.wait_for_screen("Pagedock is resident.")
        dosbox.screenshot(shots / "1-installed.png")
        dosbox.hold("Alt_L", "Control_L")
        dosbox.wait_for_screen(" Pagedock ")
        dosbox.screenshot(shots / "2-menu.png")
        dosbox.press("a")
        dosbox.wait_for_screen(" Program loaded")
        dosbox.hold("Control_L", "Shift_L", "a")
        dosbox.wait_for_screen(" ASCII table ")
        dosbox.screenshot(shots / "3-ascii-table.png")
        dosbox.press("Escape")
        dosbox.press("Escape")
        dosbox.wait_for_screen("[Arrow keys]")
        dosbox.press("Escape")
        dosbox.wait_for_screen(lambda screen: screen.find(" Pagedock ") is None)
        dosbox.screenshot(shots / "4-restored.png")
    print(f"Screenshots of the demo are in {shots}:")
    for shot in sorted(shots.glob("*.png")):
        print(f"  {shot.name}")


def main():
    DEMO.mkdir(parents=True, exist_ok=True)
    drive = Path(tempfile.mkdtemp(prefix="drive-", dir=DEMO)) / "c"
    fill_drive(drive)
    if os.environ.get("DISPLAY") and not os.environ.get("CI"):
        interactive(drive)
    else:
        scripted(drive)


if __name__ == "__main__":
    main()
