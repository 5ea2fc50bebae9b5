"""session.py — runs DOS command lines on a real MS-DOS 4.00 in QEMU, types keys into it and reads its text screen back, in the shape of the DOSBox harness.

As a command line:
    session.py run    --dir D [--no-capture] -- "CMD" ...   each command's output and return code
    session.py screen --dir D [--png P] -- "CMD" ...        the text screen at the prompt after the commands
"""

import os
import shutil
import sys
import tempfile
import time
from pathlib import Path

sys.path.append(str(Path(__file__).resolve().parents[1] / "dosbox"))

import child_process  # noqa: E402
import dos_batch  # noqa: E402
import session_command_line  # noqa: E402
from autoexec import CONFIG_SYS, autoexec_bat  # noqa: E402
from dos_session import DosSession, HarnessError  # noqa: E402
from floppies import copy_back, copy_file_back, make_boot_floppy, make_drive_floppy  # noqa: E402
from host_command import HostCommandError  # noqa: E402
from key_codes import KeyNameError, key_codes, text_codes  # noqa: E402
from qmp_connection import QmpConnection, QmpError  # noqa: E402
from text_screen import DUMP_BYTES, TextScreen  # noqa: E402

REPOSITORY = Path(__file__).resolve().parents[2]
# The image lives beside the clone, not in it: it is not ours to publish. PAGEDOCK_MSDOS_IMAGE points elsewhere.
DEFAULT_IMAGE = Path(os.environ.get("PAGEDOCK_MSDOS_IMAGE", REPOSITORY.parent / "shared" / "dos" / "msdos4.img"))
QEMU = "qemu-system-i386"
REQUIRED_PROGRAMS = (QEMU, "mformat", "mcopy", "mdir")
# The session's own DOS programs, which the build makes (tools/qemu/CMakeLists.txt).
TOOLS_DIR = Path(os.environ.get("PAGEDOCK_BUILD", REPOSITORY / "build")) / "dos" / "qemu"
TOOLS = ("QEMUEXIT.COM", "HOSTSYNC.COM")
MEMORY_MEGABYTES = 16
DEFAULT_TIMEOUT_SECONDS = 20.0
MONITOR_TIMEOUT_SECONDS = 10.0
SCREEN_ADDRESS = 0xB8000
SYNC_MARKER_ADDRESS = 0x4F0
SYNC_MARKER = b"HOSTSYNC flushed"
QEMUEXIT_STATUS = 1          # QEMU's exit status after QEMUEXIT 0: 2 * 0 + 1
KEY_DELAY_SECONDS = 0.02
POLL_SECONDS = 0.02


def missing_programs_problem():
    """What the host lacks for a session, or None when it has every program on PATH."""
    missing = [program for program in REQUIRED_PROGRAMS if shutil.which(program) is None]
    if not missing:
        return None
    return (f"the MS-DOS sessions need {', '.join(missing)} on PATH "
            f"(apt-get install qemu-system-x86 mtools)")


def session_tools():
    """The paths of the session's DOS programs in the build folder; HarnessError when one is not built."""
    tools = [TOOLS_DIR / name for name in TOOLS]
    missing = [str(tool) for tool in tools if not tool.is_file()]
    if missing:
        raise HarnessError(f"{', '.join(missing)} not built: build first (tools/build.sh), or point PAGEDOCK_BUILD "
                           f"at the build folder")
    return tools


class MsDosSession(DosSession):
    """MS-DOS 4.00 booted in QEMU from a private copy of its floppy, with the host folder drive_dir as drive C:.

    Each start() copies the drive folder onto a fresh floppy B:, which the autoexec makes drive C: with
    SUBST, and boots a fresh QEMU that clears the screen and calls a batch of the given command lines.
    The floppy is copied back into the drive folder when the batch is over: once QEMUEXIT has ended
    QEMU, or, when QEMU is to stay at the prompt, once HOSTSYNC has written DOS's buffers out and said
    so in guest memory; wait_for_file() also finds a file DOS has written out while the batch still runs.
    The text screen is read straight from guest memory. Leaving the with-block stops
    QEMU, also after an exception, and removes its sockets and floppies; failure screenshots and the
    QEMU logs go to artifacts_dir (by default the folder that holds drive_dir)."""

    _screen_poll_seconds = POLL_SECONDS

    def __init__(self, drive_dir, *, image=DEFAULT_IMAGE, timeout_seconds=DEFAULT_TIMEOUT_SECONDS,
                 artifacts_dir=None):
        super().__init__(drive_dir, timeout_seconds, artifacts_dir)
        self.image = Path(image)
        self._runtime = None
        self._tools = []
        self._monitor = None
        self._batch_over_copied = False

    def __enter__(self):
        problem = missing_programs_problem()
        if problem:
            raise HarnessError(problem)
        if not self.image.is_file():
            raise HarnessError(f"{self.image}, the MS-DOS 4.00 boot floppy, is missing")
        if not self.drive.is_dir():
            raise HarnessError(f"the drive folder {self.drive} does not exist")
        self._tools = session_tools()
        self._make_log_dir("msdos-session-")
        self._runtime = Path(tempfile.mkdtemp(prefix="msdos-"))
        return self

    def __exit__(self, *exception):
        try:
            self.stop()
        finally:
            self._remove_runtime()

    @property
    def runtime_dir(self):
        """The folder of the floppy images and the monitor socket; it goes when the session ends."""
        return self._runtime

    def _remove_runtime(self):
        if self._runtime is not None:
            shutil.rmtree(self._runtime, ignore_errors=True)

    # Batches

    def start(self, commands, *, capture=True, exit_when_done=True):
        """Boots QEMU on the batch of command lines and returns once its monitor answers.

        With capture set, each command's standard output goes to a file, else to the screen. With
        exit_when_done cleared, QEMU stays at the DOS prompt after the batch, until stop(); what the
        guest writes after the batch does not reach the drive folder."""
        commands, run = self._begin_batch(commands, capture)
        boot_files = self._runtime / "boot"
        boot_files.mkdir(exist_ok=True)
        (boot_files / "CONFIG.SYS").write_bytes(CONFIG_SYS.encode("ascii"))
        (boot_files / "AUTOEXEC.BAT").write_bytes(autoexec_bat(dos_batch.BATCH_FILE, exit_when_done).encode("ascii"))
        try:
            make_boot_floppy(self.image, self._boot_floppy, sorted(boot_files.iterdir()) + self._tools)
            make_drive_floppy(self._drive_floppy, self.drive)
        except HostCommandError as error:
            raise HarnessError(str(error)) from error
        monitor_socket = self._runtime / "qmp.sock"
        monitor_socket.unlink(missing_ok=True)
        self._batch_over_copied = False
        self._launch(self._qemu_command(monitor_socket), os.environ.copy(), f"qemu-{run}.log",
                     (commands, capture, exit_when_done))
        try:
            self._monitor = QmpConnection.connect(monitor_socket, MONITOR_TIMEOUT_SECONDS, self.running)
        except QmpError as error:
            self._fail(f"QEMU did not open its monitor: {error}", read_screen=False)

    @property
    def _boot_floppy(self):
        return self._runtime / "a.img"

    @property
    def _drive_floppy(self):
        return self._runtime / "b.img"

    def _qemu_command(self, monitor_socket):
        # kbd-throttle keeps each keyboard byte in port 60h for 1 ms, as a real keyboard's serial link does: without
        # it a handler that reads the port before the BIOS (as every INT 09h hook does) makes the BIOS see an
        # E0-prefixed key twice.
        return [QEMU, "-accel", "tcg", "-m", str(MEMORY_MEGABYTES), "-display", "none", "-no-reboot", "-nic", "none",
                "-global", "i8042.kbd-throttle=on",
                "-drive", f"file={self._boot_floppy},if=floppy,index=0,format=raw",
                "-drive", f"file={self._drive_floppy},if=floppy,index=1,format=raw",
                "-boot", "a", "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
                "-debugcon", f"file:{self.trace_path}",
                "-qmp", f"unix:{monitor_socket},server=on,wait=off"]

    @property
    def trace_path(self):
        """The file where QEMU keeps what the guest writes to the debug port E9h (Pagedock's traced twin's lines);
        it stays with the session's logs in the artifacts folder."""
        return self._private / "debugcon.txt"

    def trace(self):
        """The lines the traced twin of Pagedock wrote to port E9h so far, as text."""
        path = self.trace_path
        return path.read_bytes().decode("ascii", "replace") if path.exists() else ""

    def wait(self, timeout_seconds=None):
        """Waits until the batch is over and its floppy copied back, and returns its CommandResults."""
        self._started_batch("wait()")
        self._wait_for_batch_end(timeout_seconds or self.timeout_seconds, "the batch did not finish")
        return self._results(read_screen=False)

    def stop(self):
        """Ends QEMU, if it runs."""
        if self._monitor is not None:
            self._monitor.close()
            self._monitor = None
        child_process.stop(self._process)
        self._process = None
        self._close_log()

    def wait_for_file(self, name, timeout_seconds=None):
        """Waits until the file name (in C:\\) is on drive C: and returns its path in the drive folder. While the batch
        runs, the file shows there once DOS has written its directory entry out to floppy B:, which it does when it
        closes the file at the latest; so, as under DOSBox, it may still be being written. Once the batch is over,
        the drive folder holds the file as the batch left it."""
        self._started_batch("wait_for_file()")
        timeout = timeout_seconds or self.timeout_seconds
        deadline = time.monotonic() + timeout
        path = self.drive / name
        while not self._batch_over():
            if self._copied_while_running(name):
                return path
            if time.monotonic() > deadline:
                self._fail(f"C:\\{name} did not appear within {timeout:.0f} s")
            time.sleep(POLL_SECONDS)
        if not path.exists():
            self._fail(f"C:\\{name} was not on drive C: when the batch was over", read_screen=False)
        return path

    def _copied_while_running(self, name):
        """Copies the file name, if DOS has written it out, from a snapshot of floppy B: into the drive folder."""
        snapshot = self._runtime / "b-snapshot.img"
        shutil.copyfile(self._drive_floppy, snapshot)
        try:
            copy_file_back(snapshot, name, self.drive)
        except HostCommandError:
            return False
        return True

    def _wait_for_batch_end(self, timeout, failure):
        deadline = time.monotonic() + timeout
        while not self._batch_over():
            if time.monotonic() > deadline:
                self._fail(f"{failure} within {timeout:.0f} s")
            time.sleep(POLL_SECONDS)

    def _batch_over(self):
        """Whether the batch is over; the first time it is, copies floppy B: back into the drive folder."""
        if self._batch_over_copied:
            return True
        _, _, exit_when_done = self._batch
        if exit_when_done:
            if self.running():
                return False
            if self._process is None or self._process.returncode != QEMUEXIT_STATUS:
                status = "stopped" if self._process is None else f"with exit status {self._process.returncode}"
                self._fail(f"QEMU ended {status} before the batch was done, not through QEMUEXIT "
                           f"(did the guest reset, or hang and get stopped?)", read_screen=False)
            floppy = self._drive_floppy
        else:
            if not self.running():
                status = "was stopped" if self._process is None else f"ended with exit status {self._process.returncode}"
                self._fail(f"QEMU {status} before the batch was done", read_screen=False)
            if not self._sync_marker_set():
                return False
            floppy = self._runtime / "b-synced.img"
            shutil.copyfile(self._drive_floppy, floppy)
        try:
            copy_back(floppy, self.drive, self._runtime)
        except HostCommandError as error:
            self._fail(str(error), read_screen=False)
        self._batch_over_copied = True
        return True

    def _sync_marker_set(self):
        marker = self._runtime / "marker.bin"
        try:
            self._monitor.execute("pmemsave", val=SYNC_MARKER_ADDRESS, size=len(SYNC_MARKER), filename=str(marker))
        except QmpError:
            return False
        return marker.read_bytes() == SYNC_MARKER

    # The floppies as a user handles them: taken out, put back, write-protected, swapped for another disk

    def eject_drive(self):
        """Takes the floppy that holds drive C: out of its drive, whatever DOS is doing with it."""
        self._human_monitor("eject -f floppy1")

    def insert_drive(self, image=None, *, read_only=False):
        """Puts a floppy into the drive of C:: the drive folder's own one by default, or the image given (raw, 1.44 MB),
        write-protected when read_only is set. Only the drive folder's own floppy is copied back after the batch."""
        self._change_floppy(1, Path(image) if image is not None else self._drive_floppy, read_only)

    def write_protect_boot_floppy(self, read_only=True):
        """Write-protects the boot floppy A: (or makes it writable again) without taking it out."""
        self._change_floppy(0, self._boot_floppy, read_only)

    def _change_floppy(self, index, image, read_only):
        mode = "read-only" if read_only else "read-write"
        self._human_monitor(f"change floppy{index} {image} raw {mode}")

    def drive_copy(self, name):
        """A copy of drive C:'s floppy as it is now, in the session's runtime folder, to be changed with mtools and
        put in with insert_drive()."""
        copy = self._runtime / name
        shutil.copyfile(self._drive_floppy, copy)
        return copy

    def _human_monitor(self, command_line):
        try:
            answer = self._monitor.execute("human-monitor-command", **{"command-line": command_line})
        except QmpError as error:
            self._fail(f"the monitor refused {command_line!r}: {error}")
        if isinstance(answer, str) and answer.strip():
            self._fail(f"the monitor answered {command_line!r} with {answer.strip()!r}")

    # Keys (X key symbol names, as the DOSBox harness takes them: "a", "Return", "Escape", "F1", "Alt_L", "Control_L")

    def press(self, *keys):
        """Presses and releases each key in turn."""
        for codes in self._codes(keys, key_codes):
            self._send(codes, down=True)
            self._send(reversed(codes), down=False)

    def type_text(self, text):
        """Types text (US keyboard; Shift is pressed for the characters that need it)."""
        for codes in self._codes(text, text_codes):
            self._send(codes, down=True)
            self._send(reversed(codes), down=False)

    def key_down(self, *keys):
        """Presses the keys one after the other and leaves them down."""
        for codes in self._codes(keys, key_codes):
            self._send(codes, down=True)

    def key_up(self, *keys):
        """Releases the keys one after the other."""
        for codes in self._codes(keys, key_codes):
            self._send(reversed(codes), down=False)

    def hold(self, *keys, seconds=0.2):
        """Presses the keys one after the other, holds them all for seconds, and releases them in reverse order."""
        self.key_down(*keys)
        time.sleep(seconds)
        self.key_up(*reversed(keys))

    @staticmethod
    def _codes(keys, translate):
        try:
            return [translate(key) for key in keys]
        except KeyNameError as error:
            raise HarnessError(str(error)) from error

    def _send(self, codes, down):
        if not self.running():
            self._fail("cannot send keys: QEMU is not running", read_screen=False)
        for code in codes:
            event = {"type": "key", "data": {"down": down, "key": {"type": "qcode", "data": code}}}
            try:
                self._monitor.execute("input-send-event", events=[event])
            except QmpError as error:
                self._fail(f"the key {code} did not reach QEMU: {error}")
            time.sleep(KEY_DELAY_SECONDS)

    # Screen

    def read_screen(self):
        """The current 80x25 text screen, read from video memory at B800:0000."""
        if not self.running():
            raise HarnessError("cannot read the screen: QEMU is not running")
        try:
            return self._dump_screen()
        except HarnessError as error:
            self._fail(f"the screen could not be read: {error}", read_screen=False)

    def _can_read_screen(self):
        return self._monitor is not None

    def _dump_screen(self):
        dump = self._runtime / "screen.bin"
        try:
            self._monitor.execute("pmemsave", val=SCREEN_ADDRESS, size=DUMP_BYTES, filename=str(dump))
        except QmpError as error:
            raise HarnessError(str(error)) from error
        return TextScreen(dump.read_bytes())

    def screenshot(self, png_path):
        """Saves what QEMU's VGA shows as a PNG image."""
        if not self.running():
            raise HarnessError("cannot take a screenshot: QEMU is not running")
        try:
            self._monitor.execute("screendump", filename=str(Path(png_path).resolve()), format="png")
        except QmpError as error:
            raise HarnessError(f"no screenshot: {error}") from error

    def _can_take_screenshot(self):
        return self._monitor is not None


def main(argv=None):
    options = session_command_line.parse_arguments(
        argv, description="Run DOS command lines on MS-DOS 4.00 in QEMU.",
        screen_help="run the commands, then print the text screen at the prompt",
        dir_help="host folder that becomes drive C:",
        add_options=lambda action: action.add_argument("--image", default=DEFAULT_IMAGE,
                                                       help="the MS-DOS boot floppy (only read)"),
        default_timeout=DEFAULT_TIMEOUT_SECONDS)
    return session_command_line.run_session(
        options, program="session", artifacts_prefix="msdos-session-",
        screen_at_prompt=lambda session: session.wait_for_screen("C:\\>"),
        open_session=lambda artifacts: MsDosSession(options.dir, image=options.image, timeout_seconds=options.timeout,
                                                    artifacts_dir=artifacts))


if __name__ == "__main__":
    sys.exit(main())
