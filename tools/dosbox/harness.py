"""harness.py — runs DOS command lines in DOSBox under a private Xvfb, types keys into it and reads its text screen back."""

import argparse
import itertools
import shutil
import sys
import tempfile
import time
from pathlib import Path

import child_process
import dos_batch
from dosbox_conf import dosbox_conf
from text_screen import DUMP_BYTES, TextScreen
from x_display import DisplayError, XDisplay

DEFAULT_CYCLES = 10000
DEFAULT_TIMEOUT_SECONDS = 20.0
WINDOW_TIMEOUT_SECONDS = 10.0
SCREEN_TIMEOUT_SECONDS = 5.0
SCREEN_DUMP_KEY = "F11"
SCREEN_DUMP_FILE = "SCREEN.BIN"
SCREEN_DUMP_PARTIAL_FILE = "SCREEN.TMP"
KEY_DELAY_MS = 30
POLL_SECONDS = 0.02
# DOSBox that ends on SIGTERM writes out the files its programs still hold open; one that is still
# starting up ignores SIGTERM, so it gets SIGKILL soon after.
DOSBOX_STOP_GRACE_SECONDS = 1.0


class HarnessError(RuntimeError):
    """A session could not do what was asked; the message says what the screen showed and where the screenshot is."""


class DosBoxSession:
    """One Xvfb display with DOSBox runs on it, the host folder drive_dir mounted as C:.

    Each start() boots a fresh DOSBox whose autoexec loads SCRDUMP.COM (when screen_dump is set, so
    read_screen() works), clears the screen and calls a batch of the given command lines. Leaving the
    with-block stops DOSBox and Xvfb, also after an exception. Failure screenshots and the logs of
    DOSBox and Xvfb go to artifacts_dir (by default the folder that holds drive_dir)."""

    def __init__(self, drive_dir, *, cycles=DEFAULT_CYCLES, timeout_seconds=DEFAULT_TIMEOUT_SECONDS,
                 screen_dump=True, artifacts_dir=None):
        self.drive = Path(drive_dir).resolve()
        self.cycles = cycles
        self.timeout_seconds = timeout_seconds
        self.screen_dump = screen_dump
        self.artifacts = Path(artifacts_dir).resolve() if artifacts_dir else self.drive.parent
        self._private = None
        self._display = None
        self._dosbox = None
        self._dosbox_log = None
        self._dosbox_log_path = None
        self._window = None
        self._batch = None
        self._run_numbers = itertools.count(1)
        self._failure_numbers = itertools.count(1)

    def __enter__(self):
        if not (self.drive / "SCRDUMP.COM").exists() and self.screen_dump:
            raise HarnessError(f"{self.drive} has no SCRDUMP.COM, which read_screen() needs (or pass screen_dump=False)")
        self.artifacts.mkdir(parents=True, exist_ok=True)
        self._private = Path(tempfile.mkdtemp(prefix="dosbox-session-", dir=self.artifacts))
        self._display = XDisplay(self._private / "xvfb.log")
        try:
            self._display.start()
        except BaseException:
            self._display.stop()
            raise
        return self

    def __exit__(self, *exception):
        try:
            self.stop()
        finally:
            self._display.stop()

    @property
    def display(self):
        """The X display name (":N") this session uses."""
        return self._display.name

    @property
    def log_dir(self):
        """The session's own folder: the dosbox.conf of each run and the logs of DOSBox and Xvfb."""
        return self._private

    # Batches

    def start(self, commands, *, capture=True, exit_when_done=True):
        """Boots DOSBox on the batch of command lines and returns once its window is up.

        With capture set, each command's standard output goes to a file, else to the screen. With
        exit_when_done cleared, DOSBox stays at the DOS prompt after the batch, until stop(). A TSR
        keeps its redirected output file open, so what it printed reaches the host only when DOSBox ends."""
        self.stop()
        commands = list(commands)
        screen_dumps = [self.drive / SCREEN_DUMP_FILE, self.drive / SCREEN_DUMP_PARTIAL_FILE]
        for leftover in dos_batch.leftover_files(self.drive) + screen_dumps:
            leftover.unlink(missing_ok=True)
        (self.drive / dos_batch.BATCH_FILE).write_bytes(dos_batch.batch_text(commands, capture).encode("cp437"))
        run = next(self._run_numbers)
        conf = self._private / f"dosbox-{run}.conf"
        conf.write_text(dosbox_conf(self.drive, self._private, self.cycles, self.screen_dump, exit_when_done))
        env = {**self._display.env, "SDL_AUDIODRIVER": "dummy", "HOME": str(self._private)}
        self._dosbox_log_path = self._private / f"dosbox-{run}.log"
        self._dosbox_log = open(self._dosbox_log_path, "wb")
        self._batch = (commands, capture, exit_when_done)
        self._dosbox = child_process.start(["dosbox", "-conf", str(conf)], env=env, log=self._dosbox_log)
        try:
            self._window = self._display.find_window("DOSBox", WINDOW_TIMEOUT_SECONDS, self.running)
        except DisplayError as error:
            self._fail(f"DOSBox did not open its window: {error}")

    def wait(self, timeout_seconds=None):
        """Waits until the batch is done (and DOSBox has ended, if it was to) and returns its CommandResults."""
        if self._batch is None:
            raise HarnessError("wait() needs a batch: call start() first")
        commands, capture, exit_when_done = self._batch
        timeout = timeout_seconds or self.timeout_seconds
        end_marker = self.drive / dos_batch.END_MARKER
        deadline = time.monotonic() + timeout
        while True:
            ended = not self.running()
            if end_marker.exists() and (ended or not exit_when_done):
                break
            if ended:
                self._fail(f"DOSBox ended before the batch was done "
                           f"({dos_batch.recorded_codes(self.drive, len(commands))} of {len(commands)} return codes recorded)")
            if time.monotonic() > deadline:
                self._fail(f"the batch did not finish within {timeout:.0f} s "
                           f"({dos_batch.recorded_codes(self.drive, len(commands))} of {len(commands)} return codes recorded)")
            time.sleep(POLL_SECONDS)
        try:
            return dos_batch.read_results(self.drive, commands, capture)
        except ValueError as error:
            self._fail(str(error))

    def run(self, commands, *, capture=True, timeout_seconds=None):
        """Runs the command lines in one DOSBox boot and returns a CommandResult for each."""
        self.start(commands, capture=capture)
        return self.wait(timeout_seconds)

    def running(self):
        return self._dosbox is not None and self._dosbox.poll() is None

    def stop(self):
        """Ends DOSBox, if it runs."""
        child_process.stop(self._dosbox, DOSBOX_STOP_GRACE_SECONDS)
        self._dosbox = None
        self._window = None
        if self._dosbox_log is not None:
            self._dosbox_log.close()
            self._dosbox_log = None

    def wait_for_file(self, name, timeout_seconds=None):
        """Waits until the file name (in C:\\) exists and returns its path."""
        path = self.drive / name
        timeout = timeout_seconds or self.timeout_seconds
        deadline = time.monotonic() + timeout
        while True:
            ended = not self.running()
            if path.exists():
                return path
            if ended:
                self._fail(f"DOSBox ended before C:\\{name} appeared")
            if time.monotonic() > deadline:
                self._fail(f"C:\\{name} did not appear within {timeout:.0f} s")
            time.sleep(POLL_SECONDS)

    # Keys (X key symbol names, as xdotool knows them: "a", "Return", "Escape", "F1", "Alt_L", "Control_L")

    def press(self, *keys):
        """Presses and releases each key in turn."""
        self._xdotool("key", "--delay", str(KEY_DELAY_MS), *keys)

    def type_text(self, text):
        """Types text (US keyboard; Shift is pressed for the characters that need it)."""
        self._xdotool("type", "--delay", str(KEY_DELAY_MS), text)

    def key_down(self, *keys):
        """Presses the keys one after the other and leaves them down."""
        self._xdotool("keydown", "--delay", str(KEY_DELAY_MS), *keys)

    def key_up(self, *keys):
        """Releases the keys one after the other."""
        self._xdotool("keyup", "--delay", str(KEY_DELAY_MS), *keys)

    def hold(self, *keys, seconds=0.2):
        """Presses the keys one after the other, holds them all for seconds, and releases them in reverse order."""
        self._xdotool("keydown", "--delay", str(KEY_DELAY_MS), *keys, "sleep", str(seconds),
                      "keyup", "--delay", str(KEY_DELAY_MS), *reversed(keys))

    def _xdotool(self, *arguments):
        if not self.running():
            self._fail(f"cannot send keys ({' '.join(arguments)}): DOSBox is not running")
        try:
            self._display.xdotool("windowfocus", self._window, *arguments)
        except DisplayError as error:
            self._fail(str(error))

    # Screen

    def read_screen(self, timeout_seconds=SCREEN_TIMEOUT_SECONDS):
        """The current 80x25 text screen, dumped by SCRDUMP.COM when it sees F11."""
        try:
            return self._dump_screen(timeout_seconds)
        except HarnessError as error:
            self._fail(str(error), read_screen=False)

    def wait_for_screen(self, expected, timeout_seconds=None):
        """Reads the screen until it shows what is expected and returns that screen: expected is a text
        that must appear within one row, or a function that takes a TextScreen and says whether it will do."""
        if callable(expected):
            shows, wanted = expected, getattr(expected, "__doc__", None) or "the expected screen"
        else:
            shows, wanted = (lambda screen: screen.find(expected) is not None), repr(expected)
        timeout = timeout_seconds or self.timeout_seconds
        deadline = time.monotonic() + timeout
        while True:
            screen = self.read_screen()
            if shows(screen):
                return screen
            if time.monotonic() > deadline:
                self._fail(f"{wanted} did not appear on the screen within {timeout:.0f} s")
            time.sleep(0.1)

    def _dump_screen(self, timeout_seconds):
        if not self.screen_dump:
            raise HarnessError("this session was started without SCRDUMP.COM (screen_dump=False)")
        dump = self.drive / SCREEN_DUMP_FILE
        dump.unlink(missing_ok=True)
        deadline = time.monotonic() + timeout_seconds
        while True:
            self._send_dump_key()
            key_sent = time.monotonic()
            while time.monotonic() - key_sent < 1.0:
                if dump.exists() and dump.stat().st_size == DUMP_BYTES:
                    return TextScreen(dump.read_bytes())
                if time.monotonic() > deadline:
                    raise HarnessError(f"SCRDUMP.COM wrote no C:\\{SCREEN_DUMP_FILE} within {timeout_seconds:.0f} s of "
                                       f"{SCREEN_DUMP_KEY} (is it loaded, and does the running program pass the key on?)")
                time.sleep(POLL_SECONDS)

    def _send_dump_key(self):
        if not self.running():
            raise HarnessError("cannot read the screen: DOSBox is not running")
        try:
            self._display.xdotool("windowfocus", self._window, "key", SCREEN_DUMP_KEY)
        except DisplayError as error:
            raise HarnessError(str(error)) from error

    def screenshot(self, png_path):
        """Saves the whole X display as a PNG image."""
        self._display.screenshot(png_path)

    # Failures

    def _fail(self, message, read_screen=True):
        """Raises HarnessError with the message, the text screen (while DOSBox still runs), a screenshot
        and the end of the DOSBox log; DOSBox is stopped first, so nothing waits on it any more."""
        details = [message]
        if read_screen and self.running() and self._window is not None and self.screen_dump:
            try:
                details.append(f"the screen showed:\n{self._dump_screen(SCREEN_TIMEOUT_SECONDS)}")
            except HarnessError as error:
                details.append(f"the screen could not be read: {error}")
        if self.running():
            png = self.artifacts / f"failure-{next(self._failure_numbers)}.png"
            try:
                self.screenshot(png)
                details.append(f"screenshot: {png}")
            except DisplayError as error:
                details.append(f"no screenshot: {error}")
        self.stop()
        if self._dosbox_log_path is not None and self._dosbox_log_path.exists():
            log_tail = self._dosbox_log_path.read_bytes()[-1500:].decode(errors="replace")
            details.append(f"end of {self._dosbox_log_path}:\n{log_tail}")
        raise HarnessError("\n".join(details))


def _print_results(results):
    for result in results:
        print(f"> {result.command}")
        if result.raw_output is not None:
            sys.stdout.write(result.output.replace("\r\n", "\n"))
        print(f"return code {result.code}")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Run DOS command lines in DOSBox under a private Xvfb.")
    actions = parser.add_subparsers(dest="action", required=True)
    run = actions.add_parser("run", help="run the commands, print each one's output and return code")
    run.add_argument("--no-capture", action="store_true", help="leave the output on the DOS screen")
    screen = actions.add_parser("screen", help="run the commands at the prompt and print the text screen afterwards")
    screen.add_argument("--png", help="also save a screenshot here")
    for action in (run, screen):
        action.add_argument("--dir", required=True, help="host folder to mount as C: (must hold SCRDUMP.COM)")
        action.add_argument("--cycles", type=int, default=DEFAULT_CYCLES)
        action.add_argument("--timeout", type=float, default=DEFAULT_TIMEOUT_SECONDS)
        action.add_argument("commands", nargs="+", help="DOS command lines, after --")
    options = parser.parse_args(argv)
    artifacts = tempfile.mkdtemp(prefix="dosbox-harness-")
    try:
        with DosBoxSession(options.dir, cycles=options.cycles, timeout_seconds=options.timeout,
                           artifacts_dir=artifacts) as session:
            if options.action == "run":
                _print_results(session.run(options.commands, capture=not options.no_capture))
            else:
                session.start(options.commands, capture=False, exit_when_done=False)
                _print_results(session.wait())
                print(session.read_screen())
                if options.png:
                    session.screenshot(options.png)
    except HarnessError as error:
        print(f"harness: {error}\n(logs in {artifacts})", file=sys.stderr)
        return 2
    shutil.rmtree(artifacts)
    return 0


if __name__ == "__main__":
    sys.exit(main())
