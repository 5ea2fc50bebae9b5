"""test_handler_contracts.py — along every path through each handler: the registers that come back, the stack it takes, and interrupts disabled on the way to the previous handler."""

from dataclasses import dataclass, field

import pytest

from fake_firmware import ConsoleWait
from fake_pc import ARITHMETIC_FLAGS, DF, IF, TF
from loaded_pagedock import INPUT_WAITING, PROGRAM_SEGMENT
from machine import caller, changes

TICK = None
FLAG_PATTERNS = {"flags set": IF | DF | ARITHMETIC_FLAGS, "flags clear": IF}
HANDLER_STACK_BYTES = 20  # beyond the interrupt frame, until the pop-up entry has switched stacks


def alt_down(machine):
    machine.pagedock["AltDown"] = 1


def alt_down_while_console_input_waits(machine):
    alt_down(machine)
    machine.set_dos_busy(in_dos=1)
    machine.pagedock["InputState"] = INPUT_WAITING


def request_pending(machine):
    machine.pagedock["PendingTicks"] = 5


def hotkey_while_dos_waits(machine):
    machine.firmware.console_waits = [ConsoleWait((0x38, 0x1D)), ConsoleWait()]
    machine.pagedock.during_popup = [(TICK,) * 18]


def nothing_changed(machine, registers):
    return {}


def installed_answer(machine, registers):
    return {"eax": registers["eax"] & 0xFFFFFF00 | 0xF1}


def status_answer(machine, registers):
    return {"eax": registers["eax"] & 0xFFFFFF00 | 0xF1, "ebx": registers["ebx"] & 0xFFFF0000 | PROGRAM_SEGMENT,
            "ecx": registers["ecx"] & 0xFFFF0000 | machine.pagedock.image.offset("StackTop")}


def console_result(machine, registers):
    """What DOS's function 07h left: the character in AL and its own flags, with interrupts enabled."""
    return {"eax": registers["eax"] & 0xFFFFFF00 | 0x78, "eflags": machine.firmware.returned_flags | IF}


@dataclass
class Path:
    vector: int
    ax: int = 0xC3D4
    scan_code: int = 0
    prepare: object = lambda machine: None
    result: object = nothing_changed  # the registers that the handler's contract names, with their values
    registers: dict = field(default_factory=dict)
    popups: int = 0  # that the path is the one named


PATHS = {
    "keyboard: another key, chained": Path(0x09, scan_code=0x2C),
    "keyboard: Alt pressed": Path(0x09, scan_code=0x38),
    "keyboard: pop-up": Path(0x09, scan_code=0x1D, prepare=alt_down, popups=1),
    "keyboard: deferred with an Enter added": Path(0x09, scan_code=0x1D, prepare=alt_down_while_console_input_waits),
    "keyboard: on our own stack": Path(0x09, scan_code=0x1D, prepare=alt_down,
                                       registers=dict(ss=PROGRAM_SEGMENT, esp=0xFF00)),
    "timer: counting down": Path(0x1C, prepare=request_pending),
    "timer: no request": Path(0x1C),
    "multiplex: installed check": Path(0x2F, ax=0xF100, result=installed_answer),
    "multiplex: status query": Path(0x2F, ax=0xF101, result=status_answer),
    "multiplex: passed on": Path(0x2F, ax=0x1100),
    "DOS: passed on": Path(0x21, ax=0x3000),
    "DOS: console input": Path(0x21, ax=0x0700, result=console_result),
    "DOS: console input, then the pending pop-up": Path(0x21, ax=0x0700, prepare=request_pending,
                                                        result=console_result, popups=1),
    "DOS: console input, Enter, pop-up, re-issue": Path(0x21, ax=0x0700, prepare=hotkey_while_dos_waits,
                                                        result=console_result, popups=1),
}

CHAINING_PATHS = {name: path for name, path in PATHS.items() if path.result not in (installed_answer, status_answer)}


def run(machine, path, flags=IF | DF):
    path.prepare(machine)
    machine.pc.port60 = path.scan_code
    registers = caller(ax=path.ax, flags=flags, **path.registers)
    return registers, machine.pc.interrupt(path.vector, **registers)


@pytest.mark.parametrize("flags", FLAG_PATTERNS.values(), ids=FLAG_PATTERNS.keys())
@pytest.mark.parametrize("path", PATHS.values(), ids=PATHS.keys())
def test_every_register_and_flag_comes_back_but_the_results(machine, path, flags):
    registers, after = run(machine, path, flags)
    assert len(machine.pagedock.popups) == path.popups
    expected = dict(registers, **path.result(machine, registers))
    assert changes(expected, after) == {}


@pytest.mark.parametrize("path", PATHS.values(), ids=PATHS.keys())
def test_the_handlers_take_at_most_20_bytes_of_the_interrupted_stack(machine, path):
    registers = dict(caller(**path.registers))
    sp = registers["esp"] & 0xFFFF
    written = machine.pc.watch_writes(registers["ss"], sp - 0x200, sp)
    run(machine, path)
    assert sp - min(written) <= 6 + HANDLER_STACK_BYTES


@pytest.mark.parametrize("path", CHAINING_PATHS.values(), ids=CHAINING_PATHS.keys())
def test_previous_handlers_dos_and_the_bios_are_entered_with_interrupts_disabled(machine, path):
    run(machine, path)
    entered = [call for call in machine.calls if call.name != "popup"]
    assert entered
    for call in entered:
        assert not call.registers["eflags"] & (IF | TF), f"{call} entered with interrupts enabled"
