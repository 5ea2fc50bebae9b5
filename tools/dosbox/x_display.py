"""x_display.py — a private Xvfb display for one session, the xdotool calls that type into it, and its screenshots."""

import os
import select
import subprocess
import time

import child_process

SCREEN_GEOMETRY = "1024x768x24"
TOOL_TIMEOUT_SECONDS = 10.0


class DisplayError(RuntimeError):
    pass


class XDisplay:
    """An Xvfb server on a display number it picks itself (-displayfd), so parallel sessions never meet."""

    def __init__(self, log_path):
        self._log_path = log_path
        self._log = None
        self._server = None
        self.name = None
        self.pid = None

    def start(self, timeout_seconds=10.0):
        self._log = open(self._log_path, "wb")
        read_end, write_end = os.pipe()
        try:
            self._server = child_process.start(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN_GEOMETRY, "-nolisten", "tcp", "-noreset"],
                env=os.environ.copy(), log=self._log, pass_fds=(write_end,))
            self.pid = self._server.pid
            os.close(write_end)
            write_end = None
            self.name = ":" + self._read_display_number(read_end, timeout_seconds)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def _read_display_number(self, read_end, timeout_seconds):
        deadline = time.monotonic() + timeout_seconds
        text = b""
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(remaining, 0))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                raise DisplayError(f"Xvfb did not report its display within {timeout_seconds:.0f} s "
                                   f"(exit status {self._server.poll()}); see {self._log_path}")
            text += chunk
        return text.decode("ascii").strip()

    def stop(self):
        child_process.stop(self._server)
        self._server = None
        if self._log is not None:
            self._log.close()
            self._log = None

    @property
    def env(self):
        """The environment for programs that are to use this display."""
        return {**os.environ, "DISPLAY": self.name}

    def xdotool(self, *arguments):
        """Runs one xdotool command line on this display and returns its standard output."""
        try:
            done = subprocess.run(["xdotool", *arguments], env=self.env, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=TOOL_TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired as error:
            raise DisplayError(f"xdotool {' '.join(arguments)} did not finish within {TOOL_TIMEOUT_SECONDS:.0f} s") from error
        if done.returncode != 0:
            raise DisplayError(f"xdotool {' '.join(arguments)} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
        return done.stdout.decode()

    def find_window(self, title_pattern, timeout_seconds, still_running):
        """The id of the first window whose title matches, polled until it appears or still_running() turns false."""
        deadline = time.monotonic() + timeout_seconds
        while time.monotonic() < deadline and still_running():
            done = subprocess.run(["xdotool", "search", "--name", title_pattern], env=self.env,
                                  stdin=subprocess.DEVNULL, capture_output=True, timeout=TOOL_TIMEOUT_SECONDS)
            ids = done.stdout.split()
            if ids:
                return ids[0].decode()
            time.sleep(0.05)
        raise DisplayError(f"no window titled {title_pattern!r} appeared on {self.name} within {timeout_seconds:.0f} s")

    def screenshot(self, png_path):
        """Writes the whole display to png_path (xwd piped into ImageMagick's convert)."""
        grab = subprocess.Popen(["xwd", "-root", "-silent", "-display", self.name], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            done = subprocess.run(["convert", "xwd:-", f"png:{png_path}"], stdin=grab.stdout,
                                  capture_output=True, timeout=TOOL_TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired as error:
            raise DisplayError(f"screenshot to {png_path} did not finish within {TOOL_TIMEOUT_SECONDS:.0f} s") from error
        finally:
            grab.stdout.close()
            grab.kill()
            grab.wait()
        if done.returncode != 0:
            raise DisplayError(f"screenshot to {png_path} failed: {done.stderr.decode(errors='replace')}")
