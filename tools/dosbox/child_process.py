"""child_process.py — starts the helper programs of a session so that they die with the test process, and stops them for sure."""

import ctypes
import os
import signal
import subprocess

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def start(argv, env, log, pass_fds=()):
    """Starts argv in a process group of its own, with no stdin and its output in the log file; the
    kernel kills it if this process dies first, so a crashed or killed test leaves nothing behind."""
    return subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                            pass_fds=pass_fds, start_new_session=True, preexec_fn=_die_with_parent)


def stop(process, grace_seconds=3.0):
    """Asks the process group to end (SIGTERM), kills it if it has not after grace_seconds, and reaps it."""
    if process is None:
        return
    if process.poll() is None:
        _signal_group(process, signal.SIGTERM)
        try:
            process.wait(timeout=grace_seconds)
        except subprocess.TimeoutExpired:
            pass
    _signal_group(process, signal.SIGKILL)
    process.wait()


def _signal_group(process, sig):
    try:
        os.killpg(process.pid, sig)
    except ProcessLookupError:
        pass
