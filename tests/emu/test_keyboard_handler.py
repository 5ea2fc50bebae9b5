"""test_keyboard_handler.py — INT 09h scan code by scan code: which sequences start a pop-up, which defer it, and when an Enter key is added."""

from dataclasses import dataclass

import pytest

from fake_firmware import BIOS_DATA_SEGMENT, BUFFER_HEAD, BUFFER_TAIL
from fake_pc import KEYBOARD_IRQ_BIT
from loaded_pagedock import ENTER_ADDED, INPUT_IDLE, INPUT_WAITING, PROGRAM_SEGMENT

ALT, ALT_UP, CTRL, CTRL_UP, E0 = 0x38, 0xB8, 0x1D, 0x9D, 0xE0
Z_KEY, Z_KEY_UP = 0x2C, 0xAC
ENTER_KEY = 0x1C0D


@dataclass
class Keys:
    scan_codes: tuple
    popups: tuple  # the positions in scan_codes of the codes whose interrupt runs a pop-up
    alt_down: int
    hotkey_down: int
    hotkey: int = CTRL


KEY_CASES = {
    "Alt then Ctrl": Keys((ALT, CTRL), (1,), 1, 1),
    "Ctrl then Alt": Keys((CTRL, ALT), (1,), 1, 1),
    "right Alt then right Ctrl": Keys((E0, ALT, E0, CTRL), (3,), 1, 1),
    "right Ctrl then right Alt": Keys((E0, CTRL, E0, ALT), (3,), 1, 1),
    "left Alt with right Ctrl": Keys((ALT, E0, CTRL), (2,), 1, 1),
    "a prefix byte alone is no key": Keys((ALT, E0, E0), (), 1, 0),
    "Alt released before Ctrl": Keys((ALT, ALT_UP, CTRL), (), 0, 1),
    "Ctrl released before Alt": Keys((CTRL, CTRL_UP, ALT), (), 1, 0),
    "right Alt released before right Ctrl": Keys((E0, ALT, E0, ALT_UP, E0, CTRL), (), 0, 1),
    "Ctrl alone, repeated": Keys((CTRL, CTRL, CTRL), (), 0, 1),
    "Alt with another key": Keys((ALT, Z_KEY), (), 1, 0),
    # Every byte after a prefix is judged by itself, so the 1Dh in the Pause key's sequence counts as Ctrl.
    "Alt with Pause (E1h 1Dh 45h E1h 9Dh C5h)": Keys((ALT, 0xE1, CTRL, 0x45, 0xE1, CTRL_UP, 0xC5), (2,), 1, 0),
    "repeated Ctrl after the pop-up starts the next": Keys((ALT, CTRL, CTRL), (1, 2), 1, 1),
    "Ctrl released and pressed again": Keys((ALT, CTRL, CTRL_UP, CTRL), (1, 3), 1, 1),
    "Alt released and pressed again": Keys((CTRL, ALT, ALT_UP, ALT), (1, 3), 1, 1),
    "/h key with Alt": Keys((ALT, Z_KEY), (1,), 1, 1, hotkey=Z_KEY),
    "/h key first, then Alt": Keys((Z_KEY, ALT), (1,), 1, 1, hotkey=Z_KEY),
    "/h key: Ctrl no longer counts": Keys((ALT, CTRL), (), 1, 0, hotkey=Z_KEY),
    "/h key released before Alt": Keys((Z_KEY, Z_KEY_UP, ALT), (), 1, 0, hotkey=Z_KEY),
    "/h value above 255 uses its low byte": Keys((ALT, CTRL), (1,), 1, 1, hotkey=0x100 | CTRL),
    "/h key with the high bit stays down once seen": Keys((0xC5, ALT, ALT_UP, ALT), (1, 3), 1, 1, hotkey=0xC5),
    "/h key 38h: the Alt tests come first": Keys((ALT, ALT_UP, ALT), (), 1, 0, hotkey=ALT),
    "/h key B8h: the Alt tests come first": Keys((ALT, ALT_UP, ALT), (), 1, 0, hotkey=ALT_UP),
}


@pytest.mark.parametrize("case", KEY_CASES.values(), ids=KEY_CASES.keys())
def test_scan_codes_follow_alt_and_the_hotkey_key(make_machine, case):
    machine = make_machine(hotkey=case.hotkey)
    expected = []
    for position, scan_code in enumerate(case.scan_codes):
        machine.press(scan_code)
        # The previous handler sees every code once, the completing one before the pop-up runs.
        expected.append(f"keyboard {scan_code:02X}")
        if position in case.popups:
            expected.append("popup")
    assert machine.trace("keyboard", "popup") == expected
    assert (machine.pagedock["AltDown"], machine.pagedock["HotkeyDown"]) == (case.alt_down, case.hotkey_down)
    assert machine.pagedock["Busy"] == 0
    assert machine.pagedock["PendingTicks"] == 0


@dataclass
class Guard:
    popup: bool
    pending_ticks: int
    input_state_after: int
    enter_added: bool
    busy: int = 0
    resident: bool = True
    own_stack: bool = False
    in_dos: int = 0
    critical_error: int = 0
    input_state: int = INPUT_IDLE
    pending_before: int = 0
    in_service: int = KEYBOARD_IRQ_BIT  # the 8259's in-service register while the key is served
    disk_busy: int = 0
    xms_busy: int = 0


GUARD_CASES = {
    "DOS idle: pop-up at once": Guard(True, 0, INPUT_IDLE, False),
    "DOS idle, a request pending: pop-up, the request stays": Guard(True, 7, INPUT_IDLE, False, pending_before=7),
    "a pop-up running (Busy)": Guard(False, 0, INPUT_IDLE, False, busy=1),
    "still locked by the install": Guard(False, 0, INPUT_IDLE, False, resident=False),
    "on our own stack": Guard(False, 0, INPUT_IDLE, False, own_stack=True),
    "InDOS set: deferred": Guard(False, 18, INPUT_IDLE, False, in_dos=1),
    "InDOS above 1: deferred": Guard(False, 18, INPUT_IDLE, False, in_dos=2),
    "critical-error flag set: deferred": Guard(False, 18, INPUT_IDLE, False, critical_error=1),
    "deferred again: 18 ticks afresh": Guard(False, 18, INPUT_IDLE, False, in_dos=1, pending_before=3),
    "deferred while console input waits: Enter added": Guard(False, 18, ENTER_ADDED, True, in_dos=1,
                                                             input_state=INPUT_WAITING),
    "critical error while console input waits: Enter added": Guard(False, 18, ENTER_ADDED, True, critical_error=1,
                                                                   input_state=INPUT_WAITING),
    "Enter already added: no second one": Guard(False, 18, ENTER_ADDED, False, in_dos=1, input_state=ENTER_ADDED),
    "console input waits but DOS idle: no Enter": Guard(True, 0, INPUT_WAITING, False, input_state=INPUT_WAITING),
    "no bit in service (acknowledged early): pop-up": Guard(True, 0, INPUT_IDLE, False, in_service=0),
    "the timer's interrupt in service too: deferred": Guard(False, 18, INPUT_IDLE, False, in_service=0x03),
    "IRQ 7 in service too: deferred": Guard(False, 18, INPUT_IDLE, False, in_service=0x82),
    "another interrupt in service, not the keyboard's: deferred": Guard(False, 18, INPUT_IDLE, False, in_service=0x10),
    "a BIOS disk call interrupted: deferred": Guard(False, 18, INPUT_IDLE, False, disk_busy=1),
    "two BIOS disk calls in progress: deferred": Guard(False, 18, INPUT_IDLE, False, disk_busy=2),
    "inside the extended memory driver: deferred": Guard(False, 18, INPUT_IDLE, False, xms_busy=1),
    "disk call while console input waits: Enter added": Guard(False, 18, ENTER_ADDED, True, disk_busy=1,
                                                              input_state=INPUT_WAITING),
}


@pytest.mark.parametrize("case", GUARD_CASES.values(), ids=GUARD_CASES.keys())
def test_alt_ctrl_starts_defers_or_ignores_the_pop_up(make_machine, case):
    machine = make_machine(resident=case.resident)
    pagedock = machine.pagedock
    if case.busy:
        pagedock["Busy"] = 1
    pagedock["InputState"] = case.input_state
    pagedock["PendingTicks"] = case.pending_before
    machine.set_dos_busy(case.in_dos, case.critical_error)
    pagedock["DiskBusy"], pagedock["XmsBusy"] = case.disk_busy, case.xms_busy
    machine.pc.in_service = case.in_service
    stack = dict(ss=PROGRAM_SEGMENT, esp=0xFF00) if case.own_stack else {}
    tail = machine.firmware.buffer_word(BUFFER_TAIL)

    machine.press(ALT, CTRL, **stack)

    assert machine.trace("keyboard", "popup") == ["keyboard 38", "keyboard 1D"] + ["popup"] * case.popup
    assert pagedock["PendingTicks"] == case.pending_ticks
    assert pagedock["InputState"] == case.input_state_after
    assert (pagedock["AltDown"], pagedock["HotkeyDown"]) == (1, 1), "the key flags follow the keys whatever happens"
    if case.enter_added:
        assert machine.pc.word(BIOS_DATA_SEGMENT, tail) == ENTER_KEY
        assert machine.firmware.buffer_word(BUFFER_TAIL) == tail + 2
    else:
        assert machine.firmware.buffer_word(BUFFER_TAIL) == tail


def test_the_enter_key_is_in_the_buffer_before_the_previous_handler_sees_the_completing_code(machine):
    machine.set_dos_busy(in_dos=1)
    machine.pagedock["InputState"] = INPUT_WAITING
    machine.press(ALT)
    head = machine.firmware.buffer_word(BUFFER_HEAD)
    tails = []
    machine.firmware.observer = lambda call: tails.append(machine.firmware.buffer_word(BUFFER_TAIL))
    machine.press(CTRL)
    assert tails == [head + 2]


def test_a_pop_up_runs_on_the_interrupted_stack_until_the_entry_switches_to_the_program_stack(machine):
    machine.press(ALT)
    after = machine.press(CTRL)
    (popup,) = machine.pagedock.popups
    entry_ss, entry_sp = popup.entry_stack[0], popup.entry_stack[1] & 0xFFFF
    assert entry_ss == after["ss"]
    assert 6 < (after["esp"] & 0xFFFF) - entry_sp <= 6 + 20, "beyond the interrupt frame, 20 bytes at most"
    assert popup.stack[0] == PROGRAM_SEGMENT
    assert popup.busy == 1 and popup.in_dos == 0 and popup.interrupts_enabled
