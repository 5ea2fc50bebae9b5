"""session_command_line.py — the command line of both sessions: `run` prints each command's output and return code, `screen` the text screen at the prompt after the commands."""

import argparse
import shutil
import sys
import tempfile

from dos_session import HarnessError


def parse_arguments(argv, *, description, screen_help, dir_help, add_options, default_timeout):
    """The options of `run` and `screen`; add_options(parser) adds the session's own ones after --dir."""
    parser = argparse.ArgumentParser(description=description)
    actions = parser.add_subparsers(dest="action", required=True)
    run = actions.add_parser("run", help="run the commands, print each one's output and return code")
    run.add_argument("--no-capture", action="store_true", help="leave the output on the DOS screen")
    screen = actions.add_parser("screen", help=screen_help)
    screen.add_argument("--png", help="also save a screenshot here")
    for action in (run, screen):
        action.add_argument("--dir", required=True, help=dir_help)
        add_options(action)
        action.add_argument("--timeout", type=float, default=default_timeout)
        action.add_argument("commands", nargs="+", help="DOS command lines, after --")
    return parser.parse_args(argv)


def run_session(options, *, open_session, screen_at_prompt, program, artifacts_prefix):
    """Does what the options ask in the session open_session(artifacts_dir) and returns the exit status: 0, or 2
    after printing the HarnessError as program's; screen_at_prompt(session) is the screen that `screen` prints."""
    artifacts = tempfile.mkdtemp(prefix=artifacts_prefix)
    try:
        with open_session(artifacts) as session:
            if options.action == "run":
                _print_results(session.run(options.commands, capture=not options.no_capture))
            else:
                session.start(options.commands, capture=False, exit_when_done=False)
                _print_results(session.wait())
                print(screen_at_prompt(session))
                if options.png:
                    session.screenshot(options.png)
    except HarnessError as error:
        print(f"{program}: {error}\n(logs in {artifacts})", file=sys.stderr)
        return 2
    shutil.rmtree(artifacts)
    return 0


def _print_results(results):
    for result in results:
        print(f"> {result.command}")
        if result.raw_output is not None:
            sys.stdout.write(result.output.replace("\r\n", "\n"))
        print(f"return code {result.code}")
