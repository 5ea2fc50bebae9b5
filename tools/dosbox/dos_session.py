"""dos_session.py — what the DOSBox and the MS-DOS sessions do alike: batches, run logs, waiting for the screen and failure reports."""

import itertools
import tempfile
import time
from pathlib import Path

import child_process
import dos_batch


class HarnessError(RuntimeError):
    """A session could not do what was asked; the message says what the screen showed and where the screenshot is."""


class DosSession:
    """A DOS batch run in an emulator, the host folder drive_dir as C:; a subclass starts and stops the emulator.

    The subclass keeps the emulator in _process (started through _launch) and provides start(), wait(),
    stop(), read_screen() and screenshot(png_path); for failure reports _can_read_screen(), _dump_screen()
    (raising HarnessError) and _can_take_screenshot(), and _save_screenshot(png_path) where screenshot()
    raises something else; and _screen_poll_seconds, the pause between the reads of wait_for_screen()."""

    def __init__(self, drive_dir, timeout_seconds, artifacts_dir):
        self.drive = Path(drive_dir).resolve()
        self.timeout_seconds = timeout_seconds
        self.artifacts = Path(artifacts_dir).resolve() if artifacts_dir else self.drive.parent
        self._private = None
        self._process = None
        self._log = None
        self._log_path = None
        self._batch = None
        self._run_numbers = itertools.count(1)
        self._failure_numbers = itertools.count(1)

    @property
    def log_dir(self):
        """The session's own folder in artifacts_dir: the emulator's log of each run and the session's other records of it."""
        return self._private

    def _make_log_dir(self, prefix):
        self.artifacts.mkdir(parents=True, exist_ok=True)
        self._private = Path(tempfile.mkdtemp(prefix=prefix, dir=self.artifacts))

    # Batches

    def _begin_batch(self, commands, capture, stale_files=()):
        """Stops the emulator, removes what an earlier batch (and the stale_files) left on the drive and writes the
        batch file of the command lines; returns them as a list, and the number of this run."""
        self.stop()
        commands = list(commands)
        for leftover in [*dos_batch.leftover_files(self.drive), *stale_files]:
            leftover.unlink(missing_ok=True)
        (self.drive / dos_batch.BATCH_FILE).write_bytes(dos_batch.batch_text(commands, capture).encode("cp437"))
        return commands, next(self._run_numbers)

    def _launch(self, argv, env, log_name, batch):
        """Starts the emulator for the batch (commands, capture, exit_when_done), its output going to log_name in log_dir."""
        self._log_path = self._private / log_name
        self._log = open(self._log_path, "wb")
        self._batch = batch
        self._process = child_process.start(argv, env=env, log=self._log)

    def _started_batch(self, caller):
        """The batch of the last start() as (commands, capture, exit_when_done); the caller named cannot do without it."""
        if self._batch is None:
            raise HarnessError(f"{caller} needs a batch: call start() first")
        return self._batch

    def _results(self, read_screen):
        """The CommandResults of the batch, which is over; a failure to read them reports the screen if read_screen is set."""
        commands, capture, _ = self._batch
        try:
            return dos_batch.read_results(self.drive, commands, capture)
        except ValueError as error:
            self._fail(str(error), read_screen=read_screen)

    def run(self, commands, *, capture=True, timeout_seconds=None):
        """Runs the command lines in one boot of the emulator and returns a CommandResult for each."""
        self.start(commands, capture=capture)
        return self.wait(timeout_seconds)

    def running(self):
        return self._process is not None and self._process.poll() is None

    def _close_log(self):
        if self._log is not None:
            self._log.close()
            self._log = None

    # Screen

    def wait_for_screen(self, expected, timeout_seconds=None):
        """Reads the screen until it shows what is expected and returns that screen: expected is a text
        that must appear within one row, or a function that takes a TextScreen and says whether it will do."""
        timeout = timeout_seconds or self.timeout_seconds
        screen = self.screen_within(expected, timeout)
        if screen is None:
            wanted = repr(expected)
            if callable(expected):
                wanted = getattr(expected, "__doc__", None) or "the expected screen"
            self._fail(f"{wanted} did not appear on the screen within {timeout:.0f} s")
        return screen

    def screen_within(self, expected, timeout_seconds):
        """As wait_for_screen, but returns None when the screen has not shown what is expected within
        timeout_seconds, and the session goes on."""
        if callable(expected):
            shows = expected
        else:
            shows = lambda screen: screen.find(expected) is not None
        deadline = time.monotonic() + timeout_seconds
        while True:
            screen = self.read_screen()
            if shows(screen):
                return screen
            if time.monotonic() > deadline:
                return None
            time.sleep(self._screen_poll_seconds)

    def _save_screenshot(self, png_path):
        """Saves a screenshot for a failure report; raises HarnessError saying why there is none."""
        self.screenshot(png_path)

    # Failures

    def _fail(self, message, read_screen=True):
        """Raises HarnessError with the message, the text screen (while the emulator still runs), a screenshot
        and the end of the emulator's log; the emulator is stopped first, so nothing waits on it any more."""
        details = [message]
        if read_screen and self.running() and self._can_read_screen():
            try:
                details.append(f"the screen showed:\n{self._dump_screen()}")
            except HarnessError as error:
                details.append(f"the screen could not be read: {error}")
        if self.running() and self._can_take_screenshot():
            png = self.artifacts / f"failure-{next(self._failure_numbers)}.png"
            try:
                self._save_screenshot(png)
                details.append(f"screenshot: {png}")
            except HarnessError as error:
                details.append(str(error))
        self.stop()
        if self._log_path is not None and self._log_path.exists():
            log_tail = self._log_path.read_bytes()[-1500:].decode(errors="replace")
            details.append(f"end of {self._log_path}:\n{log_tail}")
        trace = self.trace()
        if trace:
            details.append(f"Pagedock's trace (debug port E9h):\n{trace}")
        raise HarnessError("\n".join(details))

    def trace(self):
        """What the program under test wrote to the debug port E9h, where the emulator records it; "" here."""
        return ""
