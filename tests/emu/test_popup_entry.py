"""test_popup_entry.py — the pop-up entry: the driver runs on the program's own stack, data segment and PSP under our break and critical-error handlers, and the interrupted code gets every register, its 23h and 24h and its extended error back."""

import pytest

from fake_firmware import BREAK_HANDLER, CRITICAL_ERROR_HANDLER, INTERRUPTED_PSP
from fake_pc import ARITHMETIC_FLAGS, DF, IF
from loaded_pagedock import POPUP_TRACE, PROGRAM_SEGMENT
from machine import CALLER_STACK_SEGMENT, caller, changes

TICK = None
FLAG_PATTERNS = {"arithmetic flags set": IF | DF | ARITHMETIC_FLAGS, "arithmetic flags clear": IF}


def enter_popup(machine, flags=IF | DF):
    """Calls PopupEntry as the handlers do: near, with Busy set and interrupts enabled."""
    machine.pagedock["Busy"] = 1
    registers = caller(cs=PROGRAM_SEGMENT, flags=flags)
    return registers, machine.pagedock.near_call("PopupEntry", **registers)


@pytest.mark.parametrize("flags", FLAG_PATTERNS.values(), ids=FLAG_PATTERNS.keys())
def test_every_register_comes_back_whatever_the_driver_left(machine, flags):
    registers, after = enter_popup(machine, flags)
    assert len(machine.pagedock.popups) == 1
    assert changes(registers, after) == {}


def test_the_driver_runs_on_the_program_stack_data_segment_and_psp(machine):
    enter_popup(machine)
    (popup,) = machine.pagedock.popups
    assert popup.data_segments == (PROGRAM_SEGMENT, PROGRAM_SEGMENT)
    ss, esp = popup.stack
    top = machine.pagedock.stack_top
    assert ss == PROGRAM_SEGMENT
    assert top - 128 < esp < top, "C++ gets ESP's upper half zero"
    assert popup.psp == PROGRAM_SEGMENT
    assert popup.interrupts_enabled
    (call,) = machine.firmware.log.of("popup")
    assert not call.registers["eflags"] & DF, "C++ expects the direction flag clear"


def test_the_interrupted_psp_is_current_again_afterwards(machine):
    enter_popup(machine)
    assert machine.trace("dos", "popup") == POPUP_TRACE
    assert machine.firmware.current_psp == INTERRUPTED_PSP
    assert machine.pagedock["InterruptedPsp"] == INTERRUPTED_PSP


def test_the_driver_runs_under_our_error_handlers_and_the_interrupted_ones_and_extended_error_come_back(machine):
    enter_popup(machine)
    (popup,) = machine.pagedock.popups
    assert [vector[0] for vector in popup.error_vectors] == [PROGRAM_SEGMENT] * 2, "ours during the pop-up"
    assert (machine.pc.vector(0x23), machine.pc.vector(0x24)) == (BREAK_HANDLER, CRITICAL_ERROR_HANDLER)
    error = machine.firmware.extended_error
    ax, bx, cx, _dx, _si, di, _ds, es = machine.firmware.restored_error[:8]
    assert (ax, bx, cx, di, es) == (error["eax"], error["ebx"], error["ecx"], error["edi"], error["es"])


def test_two_pop_ups_start_from_the_same_top_of_the_program_stack(machine):
    enter_popup(machine)
    enter_popup(machine)
    first, second = machine.pagedock.popups
    assert first.stack == second.stack


def test_the_entry_takes_eight_bytes_of_the_interrupted_stack(machine):
    registers = caller(cs=PROGRAM_SEGMENT)
    sp = registers["esp"] & 0xFFFF
    written = machine.pc.watch_writes(CALLER_STACK_SEGMENT, sp - 0x100, sp)
    enter_popup(machine)
    assert sp - min(written) == 8, "the return address and three words"


def test_interrupts_during_the_pop_up_are_served_and_start_nothing(machine):
    machine.pagedock.during_popup = [(0x38, 0x1D, TICK, 0x1D, TICK)]
    machine.pagedock["PendingTicks"] = 5
    registers, after = enter_popup(machine)
    assert machine.trace("keyboard", "timer", "popup") == ["popup", "keyboard 38", "keyboard 1D", "timer",
                                                            "keyboard 1D", "timer"]
    assert len(machine.pagedock.popups) == 1
    assert machine.pagedock["PendingTicks"] == 3
    for call in machine.firmware.log.of("keyboard"):
        assert call.registers["ss"] == PROGRAM_SEGMENT, "served on the program's own stack"
    assert changes(registers, after) == {}

