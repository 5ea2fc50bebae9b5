"""qmp_connection.py — a client for QEMU's machine protocol (QMP) on a unix socket: one command at a time, events skipped."""

import json
import socket
import time

POLL_SECONDS = 0.02


class QmpError(RuntimeError):
    pass


class QmpConnection:
    """An open QMP connection in command mode."""

    def __init__(self, sock, reply_timeout_seconds):
        self._sock = sock
        self._sock.settimeout(reply_timeout_seconds)
        self._buffer = b""
        # A machine that runs while the client connects can hand an event (its RESUME) over before the greeting.
        greeting = self._next_message()
        while "event" in greeting:
            greeting = self._next_message()
        if "QMP" not in greeting:
            raise QmpError(f"QEMU's monitor did not greet with QMP: {greeting}")
        self.execute("qmp_capabilities")

    @classmethod
    def connect(cls, path, timeout_seconds, still_starting, reply_timeout_seconds=10.0):
        """Connects once QEMU listens on path; gives up after timeout_seconds or once still_starting() is false."""
        deadline = time.monotonic() + timeout_seconds
        while True:
            sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                sock.connect(str(path))
                return cls(sock, reply_timeout_seconds)
            except (FileNotFoundError, ConnectionRefusedError):
                sock.close()
            except BaseException:
                sock.close()
                raise
            if not still_starting():
                raise QmpError("QEMU ended before its monitor socket took connections")
            if time.monotonic() > deadline:
                raise QmpError(f"QEMU's monitor socket {path} took no connection within {timeout_seconds:.0f} s")
            time.sleep(POLL_SECONDS)

    def execute(self, command, **arguments):
        """Runs one command and returns what it returned; raises QmpError when QEMU reports an error."""
        request = {"execute": command, "arguments": arguments} if arguments else {"execute": command}
        try:
            self._sock.sendall(json.dumps(request).encode() + b"\n")
        except OSError as error:
            raise QmpError(f"QMP {command}: {error}") from error
        reply = self._next_message()
        while "event" in reply:
            reply = self._next_message()
        if "error" in reply:
            raise QmpError(f"QMP {command}: {reply['error'].get('desc', reply['error'])}")
        return reply.get("return")

    def _next_message(self):
        while b"\n" not in self._buffer:
            try:
                chunk = self._sock.recv(65536)
            except OSError as error:
                raise QmpError(f"no answer from QEMU's monitor: {error}") from error
            if not chunk:
                raise QmpError("QEMU closed its monitor connection")
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        return json.loads(line)

    def close(self):
        self._sock.close()
