"""test_dos_handler.py — INT 21h: untracked calls go on to DOS untouched; console input calls run a pending pop-up once DOS has returned, and are issued again when the added Enter ended them."""

from dataclasses import dataclass

import pytest

from fake_firmware import BUFFER_HEAD, BUFFER_TAIL, CONSOLE_INPUT, ConsoleWait, hardware_interrupts
from fake_pc import IF
from loaded_pagedock import INPUT_IDLE, INPUT_WAITING, POPUP_TRACE, PROGRAM_SEGMENT
from machine import CALLER_STACK_SEGMENT, assert_passed_on, caller

ALT, CTRL = 0x38, 0x1D
TICK = None
LINE_BUFFER = (0x3456, 0x0200)  # DS:DX of the caller's function 0Ah buffer


def console_call(function):
    """The caller's registers for a console input call, with DS:DX at LINE_BUFFER for function 0Ah."""
    return caller(ax=function << 8 | 0x5A, ds=LINE_BUFFER[0], edx=0xD7E80000 | LINE_BUFFER[1])


@dataclass
class Untracked:
    ax: int
    busy: int = 0
    in_dos: int = 0
    critical_error: int = 0
    pending: int = 0


UNTRACKED_CASES = {
    "display output 02h": Untracked(0x0241),
    "string output 09h": Untracked(0x0900),
    "input status 0Bh": Untracked(0x0B00),
    "flush and read 0Ch": Untracked(0x0C01, pending=18),
    "direct console 06h": Untracked(0x06FF, pending=18),
    "read a handle 3Fh": Untracked(0x3F00, pending=18),
    "get version 30h": Untracked(0x3000),
    "terminate 4Ch": Untracked(0x4C00),
    "AL 01h, AH 00h": Untracked(0x0001, pending=18),
    "01h while Busy": Untracked(0x0100, busy=1, pending=18),
    "0Ah while Busy": Untracked(0x0A00, busy=1, pending=18),
    "07h from inside DOS (InDOS)": Untracked(0x0700, in_dos=1, pending=18),
    "08h during critical-error handling": Untracked(0x0800, critical_error=1, pending=18),
}


@pytest.fixture
def line_buffer(machine):
    machine.pc.set_byte(*LINE_BUFFER, 20)


@pytest.mark.parametrize("case", UNTRACKED_CASES.values(), ids=UNTRACKED_CASES.keys())
def test_untracked_calls_go_on_to_dos_as_the_caller_made_them(machine, case):
    machine.pagedock["Busy"] = case.busy
    machine.pagedock["PendingTicks"] = case.pending
    machine.set_dos_busy(case.in_dos, case.critical_error)
    registers = caller(ax=case.ax)
    machine.pc.interrupt(0x21, **registers)
    (call,) = machine.calls
    assert call.name == "dos"
    assert_passed_on(machine, call, registers)
    assert call.state["InputState"] == INPUT_IDLE
    assert machine.pagedock.popups == []


@pytest.mark.parametrize("function", CONSOLE_INPUT, ids=lambda function: f"{function:02X}h")
def test_a_console_call_without_a_request_returns_what_dos_read(machine, line_buffer, function):
    registers = console_call(function)
    after = machine.pc.interrupt(0x21, **registers)
    assert machine.trace() == ["video 03", f"dos {function:02X}"]
    call = machine.calls[1]
    # A call of DOS, not a jump: DOS comes back to the handler, with the caller's registers.
    assert call.frame[1] == PROGRAM_SEGMENT
    assert {name: call.registers[name] for name in ("eax", "ebx", "ecx", "edx", "ds", "es")} == \
        {name: registers[name] for name in ("eax", "ebx", "ecx", "edx", "ds", "es")}
    assert call.state["InputState"] == INPUT_WAITING
    assert machine.pagedock["InputState"] == INPUT_IDLE
    assert after["eflags"] & IF
    assert_result(machine, function, after, registers, key=0x78, line=b"dir")


def assert_result(machine, function, after, registers, key, line):
    if function == 0x0A:
        assert machine.pc.read(LINE_BUFFER[0], LINE_BUFFER[1] + 1, len(line) + 2) == bytes([len(line)]) + line + b"\r"
        assert after["eax"] == registers["eax"]
    else:
        assert after["eax"] == registers["eax"] & 0xFFFFFF00 | key


@dataclass
class Deferred:
    waits: tuple  # one ConsoleWait per DOS call that the caller's one call becomes
    popups_after: tuple  # the positions of the DOS calls after which a pop-up runs
    key: int  # AL that the caller gets back for 01h, 07h and 08h
    line: bytes = b"dir"  # what the caller's buffer holds for 0Ah
    pending_before: int = 0
    popup_ticks: int = 18  # the timer ticks that pass during each pop-up: the user takes a while in the menu


ENDED_BY_USER = ConsoleWait(typed_key=0x1579)  # 'y'

DEFERRED_CASES = {
    "request pending, ended by the user's key: pop-up, no re-issue": Deferred((ENDED_BY_USER,), (0,), 0x79,
                                                                               pending_before=18),
    "request with one tick left": Deferred((ENDED_BY_USER,), (0,), 0x79, pending_before=1),
    "Alt+Ctrl while DOS waits: Enter, pop-up, re-issue":
        Deferred((ConsoleWait((ALT, CTRL), line=b"di"), ConsoleWait(typed_key=0x1579, line=b"type")), (0,), 0x79,
                 b"type"),
    "Ctrl+Alt while DOS waits": Deferred((ConsoleWait((CTRL, ALT)), ENDED_BY_USER), (0,), 0x79),
    "right Alt and Ctrl while DOS waits": Deferred((ConsoleWait((0xE0, ALT, 0xE0, CTRL)), ENDED_BY_USER), (0,), 0x79),
    "17 ticks before the Enter is read: still valid":
        Deferred((ConsoleWait((ALT, CTRL) + (TICK,) * 17), ENDED_BY_USER), (0,), 0x79),
    "18 ticks: expired, the caller gets the Enter": Deferred((ConsoleWait((ALT, CTRL) + (TICK,) * 18),), (), 0x0D),
    "the hotkey again while the re-issued call waits: a second pop-up and re-issue":
        Deferred((ConsoleWait((ALT, CTRL)), ConsoleWait((CTRL,)), ENDED_BY_USER), (0, 1), 0x79),
    "a short pop-up leaves the request valid: the re-issued call brings a second":
        Deferred((ConsoleWait((ALT, CTRL)), ENDED_BY_USER), (0, 1), 0x79, popup_ticks=3),
    "Alt released before Ctrl while DOS waits: nothing": Deferred((ConsoleWait((ALT, 0xB8, CTRL)),), (), 0x78),
}


@pytest.mark.parametrize("function", CONSOLE_INPUT, ids=lambda function: f"{function:02X}h")
@pytest.mark.parametrize("case", DEFERRED_CASES.values(), ids=DEFERRED_CASES.keys())
def test_a_pending_request_runs_the_pop_up_once_dos_has_returned(machine, line_buffer, case, function):
    machine.pagedock["PendingTicks"] = case.pending_before
    machine.pagedock.during_popup = [(TICK,) * case.popup_ticks] * len(case.waits)
    machine.firmware.console_waits = list(case.waits)
    registers = console_call(function)
    after = machine.pc.interrupt(0x21, **registers)

    expected = []
    for position in range(len(case.waits)):
        expected += ["video 03", f"dos {function:02X}"]
        if position in case.popups_after:
            # The cursor goes back to where the call began, then the pop-up runs with the program's own PSP.
            expected += ["video 02"] + POPUP_TRACE
    assert machine.trace("video", "dos", "popup") == expected
    # Every call that DOS gets is the caller's own: the re-issue brings back AX and DX that DOS has changed.
    dos_calls = [call for call in machine.calls if call.name == "dos" and call.ah == function]
    for call in dos_calls:
        assert {name: call.registers[name] for name in registers if name not in ("cs", "eflags")} == \
            {name: dos_calls[0].registers[name] for name in registers if name not in ("cs", "eflags")}
        assert call.registers["eax"] == registers["eax"] and call.registers["edx"] == registers["edx"]
        assert call.state["InputState"] == INPUT_WAITING
    for popup in machine.pagedock.popups:
        assert popup.in_dos == 0 and popup.busy == 1
        assert popup.entry_stack[0] == CALLER_STACK_SEGMENT
    assert machine.pagedock["InputState"] == INPUT_IDLE
    assert machine.pagedock["Busy"] == 0
    assert_result(machine, function, after, registers, case.key, case.line)


def test_the_cursor_is_set_back_to_where_the_call_began(machine):
    machine.pagedock["PendingTicks"] = 18
    machine.firmware.cursor = (7, 30)
    machine.int21(0x0700)
    _, set_back = machine.firmware.log.of("video")
    assert set_back.registers["edx"] & 0xFFFF == 7 << 8 | 30
    assert machine.firmware.cursor == (7, 30)


def test_the_caller_gets_the_flags_that_dos_returned_with_interrupts_enabled(machine):
    after = machine.pc.interrupt(0x21, **caller(ax=0x0800, flags=0))
    assert after["eflags"] == machine.firmware.returned_flags | IF


def test_a_full_buffer_drops_the_keystroke_that_ended_the_call(machine):
    words = [0x1E61 + i for i in range(15)]  # 'a', 'b', ...: fifteen words fill the sixteen-word ring
    machine.firmware.set_keyboard_buffer(0x1E, 0x3E, words=words)
    machine.firmware.console_waits = [ConsoleWait((ALT, CTRL))]
    machine.pagedock.during_popup = [(TICK,) * 18]
    after = machine.int21(0x0800)
    assert len(machine.pagedock.popups) == 1
    # No Enter fitted: the first waiting key ended the call, the re-issue dropped it and read the second.
    assert after["eax"] & 0xFF == 0x62
    assert machine.firmware.buffer_word(BUFFER_TAIL) == 0x3C
    assert machine.firmware.buffer_word(BUFFER_HEAD) == 0x22


SECOND_POPUP_CASES = {"at once": (0, 2), "10 ticks later": (10, 2), "17 ticks later": (17, 2),
                      "18 ticks later: expired": (18, 1), "30 ticks later": (30, 1)}


@pytest.mark.parametrize("ticks, popups", SECOND_POPUP_CASES.values(), ids=SECOND_POPUP_CASES.keys())
def test_a_pop_up_leaves_the_request_valid_for_its_18_ticks(machine, ticks, popups):
    machine.set_dos_busy(in_dos=1)
    machine.press(ALT, CTRL, 0xB8, 0x9D)
    machine.set_dos_busy(in_dos=0)
    assert machine.pagedock["PendingTicks"] == 18
    machine.int21(0x0100)
    machine.tick(ticks)
    machine.int21(0x0100)
    assert len(machine.pagedock.popups) == popups
    assert machine.trace("dos", "popup").count("dos 01") == 2, "no re-issue: the user's keys ended the calls"


@pytest.mark.parametrize("pending, popups_of_dos", [(0, 0), (18, 1)], ids=["no request", "request pending"])
def test_the_hotkey_completing_right_after_dos_returned_pops_up_from_the_keyboard_first(make_machine, pending,
                                                                                        popups_of_dos):
    probe = make_machine()
    probe.int21(0x0700)
    dos_came_back = tuple(reversed(probe.calls[1].frame[:2]))  # where DOS returns to in the handler

    machine = make_machine()
    machine.pagedock["AltDown"] = 1
    machine.pagedock["PendingTicks"] = pending
    machine.pc.interrupts_before(dos_came_back, hardware_interrupts(machine.pc, (CTRL,)))
    after = machine.int21(0x0700)
    popup = POPUP_TRACE
    assert machine.trace("video", "dos", "popup", "keyboard") == \
        ["video 03", "dos 07", "keyboard 1D"] + popup + (["video 02"] + popup) * popups_of_dos
    assert after["eax"] & 0xFF == 0x78
    assert machine.pagedock["Busy"] == 0 and machine.pagedock["InputState"] == INPUT_IDLE
