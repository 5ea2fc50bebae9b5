"""host_command.py — runs one host program of a session (the mtools) and turns a failure into an error that quotes it."""

import subprocess

TIMEOUT_SECONDS = 30.0


class HostCommandError(RuntimeError):
    pass


def run_host_command(argv, what):
    """Runs argv with no stdin and returns its standard output; raises HostCommandError saying what failed."""
    try:
        result = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT_SECONDS)
    except (OSError, subprocess.TimeoutExpired) as error:
        raise HostCommandError(f"{what}: {error}") from error
    if result.returncode != 0:
        output = (result.stderr or result.stdout).decode(errors="replace").strip()
        raise HostCommandError(f"{what}: {' '.join(map(str, argv))} ended with {result.returncode}: {output}")
    return result.stdout
