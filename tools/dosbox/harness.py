"""harness.py — runs DOS command lines in DOSBox under a private Xvfb, types keys into it and reads its text screen back."""

import sys
import time

import child_process
import dos_batch
import session_command_line
from dos_session import DosSession, HarnessError
from dosbox_conf import dosbox_conf
from text_screen import DUMP_BYTES, TextScreen
from x_display import DisplayError, XDisplay

DEFAULT_CYCLES = 10000
DEFAULT_TIMEOUT_SECONDS = 20.0
WINDOW_TIMEOUT_SECONDS = 10.0
SCREEN_TIMEOUT_SECONDS = 5.0
SCREEN_POLL_SECONDS = 0.1    # each read of the screen types the dump key
SCREEN_DUMP_KEY = "F11"
SCREEN_DUMP_FILE = "SCREEN.BIN"
SCREEN_DUMP_PARTIAL_FILE = "SCREEN.TMP"
KEY_DELAY_MS = 30
POLL_SECONDS = 0.02
# DOSBox that ends on SIGTERM writes out the files its programs still hold open; one that is still
# starting up ignores SIGTERM, so it gets SIGKILL soon after.
DOSBOX_STOP_GRACE_SECONDS = 1.0


class DosBoxSession(DosSession):
    """One Xvfb display with DOSBox runs on it, the host folder drive_dir mounted as C:.

    Each start() boots a fresh DOSBox whose autoexec loads SCRDUMP.COM (when screen_dump is set, so
    read_screen() works), clears the screen and calls a batch of the given command lines. Leaving the
    with-block stops DOSBox and Xvfb, also after an exception. Failure screenshots and the logs of
    DOSBox and Xvfb go to artifacts_dir (by default the folder that holds drive_dir)."""

    _screen_poll_seconds = SCREEN_POLL_SECONDS

    def __init__(self, drive_dir, *, cycles=DEFAULT_CYCLES, timeout_seconds=DEFAULT_TIMEOUT_SECONDS,
                 screen_dump=True, artifacts_dir=None, upper_memory=True):
        super().__init__(drive_dir, timeout_seconds, artifacts_dir)
        self.cycles = cycles
        self.upper_memory = upper_memory
        self.screen_dump = screen_dump
        self._display = None
        self._window = None

    def __enter__(self):
        if not (self.drive / "SCRDUMP.COM").exists() and self.screen_dump:
            raise HarnessError(f"{self.drive} has no SCRDUMP.COM, which read_screen() needs (or pass screen_dump=False)")
        self._make_log_dir("dosbox-session-")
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
    def display_pid(self):
        """The process id of this session's Xvfb server."""
        return self._display.pid

    # Batches

    def start(self, commands, *, capture=True, exit_when_done=True):
        """Boots DOSBox on the batch of command lines and returns once its window is up.

        With capture set, each command's standard output goes to a file, else to the screen. With
        exit_when_done cleared, DOSBox stays at the DOS prompt after the batch, until stop(). A TSR
        keeps its redirected output file open, so what it printed reaches the host only when DOSBox ends."""
        screen_dumps = [self.drive / SCREEN_DUMP_FILE, self.drive / SCREEN_DUMP_PARTIAL_FILE]
        commands, run = self._begin_batch(commands, capture, screen_dumps)
        conf = self._private / f"dosbox-{run}.conf"
        conf.write_text(dosbox_conf(self.drive, self._private, self.cycles, self.screen_dump, exit_when_done,
                                   self.upper_memory))
        env = {**self._display.env, "SDL_AUDIODRIVER": "dummy", "HOME": str(self._private)}
        self._launch(["dosbox", "-conf", str(conf)], env, f"dosbox-{run}.log", (commands, capture, exit_when_done))
        try:
            self._window = self._display.find_window("DOSBox", WINDOW_TIMEOUT_SECONDS, self.running)
        except DisplayError as error:
            self._fail(f"DOSBox did not open its window: {error}")

    def wait(self, timeout_seconds=None):
        """Waits until the batch is done (and DOSBox has ended, if it was to) and returns its CommandResults."""
        commands, _, exit_when_done = self._started_batch("wait()")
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
        return self._results(read_screen=True)

    def stop(self):
        """Ends DOSBox, if it runs."""
        child_process.stop(self._process, DOSBOX_STOP_GRACE_SECONDS)
        self._process = None
        self._window = None
        self._close_log()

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

    def _can_read_screen(self):
        return self._window is not None and self.screen_dump

    def _dump_screen(self, timeout_seconds=SCREEN_TIMEOUT_SECONDS):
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

    def _can_take_screenshot(self):
        return True

    def _save_screenshot(self, png_path):
        try:
            self.screenshot(png_path)
        except DisplayError as error:
            raise HarnessError(f"no screenshot: {error}") from error


def main(argv=None):
    options = session_command_line.parse_arguments(
        argv, description="Run DOS command lines in DOSBox under a private Xvfb.",
        screen_help="run the commands at the prompt and print the text screen afterwards",
        dir_help="host folder to mount as C: (must hold SCRDUMP.COM)",
        add_options=lambda action: action.add_argument("--cycles", type=int, default=DEFAULT_CYCLES),
        default_timeout=DEFAULT_TIMEOUT_SECONDS)
    return session_command_line.run_session(
        options, program="harness", artifacts_prefix="dosbox-harness-", screen_at_prompt=DosBoxSession.read_screen,
        open_session=lambda artifacts: DosBoxSession(options.dir, cycles=options.cycles,
                                                     timeout_seconds=options.timeout, artifacts_dir=artifacts))


if __name__ == "__main__":
    sys.exit(main())
