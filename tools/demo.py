"""demo.py — Pagedock over the sample TSRs in DOSBox: in a window when a display is there, otherwise scripted with screenshots of the DOSBox window."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parents[1]
BUILD = Path(os.environ.get("PAGEDOCK_BUILD", REPOSITORY / "build"))
DEMO = BUILD / "demo"
sys.path.insert(0, str(REPOSITORY / "tools" / "dosbox"))

from harness import DosBoxSession  # noqa: E402

SAMPLES = ("ASCIITAB.COM", "NOTEPAD.COM")
TOOLS = ("SCRDUMP.COM", "GFXWAIT.COM")
LIST = "SAMPLES.LST"
INSTALL = f"PAGEDOCK /F{LIST}"
START_BATCH = "DEMO.BAT"
KEYS_LINE = "Alt+Ctrl: Pagedock. a/b loads a sample, Ctrl+Shift+A/N calls it, Esc goes back."
# DOSBox draws the screen at its own frame rate: a screenshot right after the screen has changed in memory may
# still show the frame before.
FRAME_SECONDS = 0.3
SHOTS = ("menu.png", "loaded.png", "graphics-popup.png", "graphics-restored.png")


def fill_drive(drive):
    """PAGEDOCK.COM, the samples, the tools of the scripted demo and a program name list naming the samples."""
    dos = BUILD / "dos"
    for program in [dos / "PAGEDOCK.COM"] + [dos / "samples" / s for s in SAMPLES] + [dos / "testtools" / t
                                                                                      for t in TOOLS]:
        shutil.copy2(program, drive / program.name)
    (drive / LIST).write_bytes("".join(f"C:\\{s}\r\n" for s in SAMPLES).encode("ascii") + b"\r\n")


def interactive(drive):
    """DOSBox in a window on the user's display, Pagedock installed, at a clean DOS prompt under one line of keys."""
    # Pagedock's own lines stay on the screen when the install fails; after a good one the screen is cleared.
    batch = ["@ECHO OFF", "CLS", INSTALL, "IF ERRORLEVEL 1 GOTO END", "CLS", f"ECHO {KEYS_LINE}", ":END"]
    (drive / START_BATCH).write_bytes("".join(line + "\r\n" for line in batch).encode("ascii"))
    conf = drive.parent / "demo.conf"
    conf.write_text("\n".join([
        "[sdl]", "usescancodes=false", "[cpu]", "cycles=fixed 20000", "[mixer]", "nosound=true", "[autoexec]",
        "@ECHO OFF", f'MOUNT C "{drive}" >NUL', "C:", START_BATCH[:-4], ""]))
    subprocess.run(["dosbox", "-conf", str(conf)], check=False)


def window_shot(dosbox, png):
    """Saves the DOSBox window alone (the DOS screen, 640x400 in text mode) as a PNG image."""
    time.sleep(FRAME_SECONDS)
    env = dict(os.environ, DISPLAY=dosbox.display)
    window = subprocess.run(["xdotool", "search", "--name", "DOSBox"], env=env, capture_output=True, text=True,
                            check=True).stdout.split()[0]
    subprocess.run(["import", "-window", window, f"png:{png}"], env=env, check=True, capture_output=True)


def scripted(drive, shots):
    """Installs at the prompt, pops up, loads the ASCII table and calls it; then pops up over a graphics screen and
    leaves again, saving a screenshot of the DOSBox window at each step."""
    menu, loaded, graphics_popup, graphics_restored = (shots / name for name in SHOTS)
    with DosBoxSession(drive, artifacts_dir=drive.parent) as dosbox:
        dosbox.start([INSTALL, "MEM"], capture=False, exit_when_done=False)
        dosbox.wait()
        dosbox.wait_for_screen("C:\\>")
        dosbox.hold("Alt_L", "Control_L")
        dosbox.wait_for_screen("a asciitab.com")
        window_shot(dosbox, menu)
        dosbox.press("a")
        dosbox.wait_for_screen(" Program loaded")
        dosbox.hold("Control_L", "Shift_L", "a")
        dosbox.wait_for_screen(" ASCII table ")
        window_shot(dosbox, loaded)
        dosbox.press("Escape")
        dosbox.press("Escape")
        dosbox.wait_for_screen("[Arrow keys]")
        dosbox.press("Escape")
        dosbox.wait_for_screen(lambda screen: screen.find(" Pagedock ") is None)

        dosbox.start([INSTALL, "GFXWAIT"], capture=False, exit_when_done=False)
        dosbox.wait_for_file("GFXWAIT.RDY")
        dosbox.hold("Alt_L", "Control_L")
        dosbox.wait_for_screen("a asciitab.com")
        window_shot(dosbox, graphics_popup)
        dosbox.press("Escape")
        dosbox.wait_for_screen(lambda screen: screen.find(" Pagedock ") is None)
        window_shot(dosbox, graphics_restored)
        dosbox.press("g")
        dosbox.wait()
    print(f"Screenshots of the DOSBox window at each step of the demo are in {shots}:")
    for name in SHOTS:
        print(f"  {name}")


def main():
    with tempfile.TemporaryDirectory(prefix="pagedock-demo-") as work:
        drive = Path(work) / "c"
        drive.mkdir()
        fill_drive(drive)
        if os.environ.get("DISPLAY") and not os.environ.get("CI"):
            interactive(drive)
        else:
            DEMO.mkdir(parents=True, exist_ok=True)
            scripted(drive, DEMO)


if __name__ == "__main__":
    main()
