"""test_timer_and_multiplex.py — INT 1Ch counts a deferred request down to 0; INT 2Fh answers F1h, the status query with the resident segment and the layout, and passes every other function on untouched."""

import pytest

from loaded_pagedock import PROGRAM_SEGMENT
from machine import assert_passed_on, caller, changes

TICK_CASES = {
    "one tick off 18": (18, 1, 17),
    "17 ticks: one left": (18, 17, 1),
    "18 ticks: expired": (18, 18, 0),
    "more ticks than the request lasts: stays 0": (18, 25, 0),
    "no request: stays 0": (0, 3, 0),
    "last tick": (1, 1, 0),
}


@pytest.mark.parametrize("pending, ticks, left", TICK_CASES.values(), ids=TICK_CASES.keys())
def test_the_timer_tick_counts_the_request_down_and_always_chains(machine, pending, ticks, left):
    machine.pagedock["PendingTicks"] = pending
    machine.tick(ticks)
    assert machine.pagedock["PendingTicks"] == left
    assert machine.trace() == ["timer"] * ticks
    assert machine.pagedock.popups == []


INSTALLED_CHECKS = {"AL 00h": 0xF100, "AL 02h": 0xF102, "AL 55h": 0xF155, "AL F1h": 0xF1F1, "AL FFh": 0xF1FF}


@pytest.mark.parametrize("ax", INSTALLED_CHECKS.values(), ids=INSTALLED_CHECKS.keys())
def test_the_installed_check_is_answered_with_f1h(machine, ax):
    after = machine.int2f(ax)
    assert after["eax"] & 0xFFFF == 0xF1F1
    assert machine.trace() == []


RESIDENT_SEGMENTS = {"conventional memory": PROGRAM_SEGMENT, "upper memory block": 0xD000}


@pytest.mark.parametrize("segment", RESIDENT_SEGMENTS.values(), ids=RESIDENT_SEGMENTS.keys())
def test_the_status_query_answers_the_copy_s_segment_in_bx_and_its_layout_in_cx(make_machine, segment):
    machine = make_machine(resident_segment=segment)
    registers = caller(ax=0xF101)
    after = machine.pc.interrupt(0x2F, **registers)
    expected = dict(registers, eax=registers["eax"] & 0xFFFF0000 | 0xF1F1,
                    ebx=registers["ebx"] & 0xFFFF0000 | segment,
                    ecx=registers["ecx"] & 0xFFFF0000 | machine.pagedock.image.offset("StackTop"))
    assert changes(expected, after) == {}
    assert machine.trace() == []


OTHER_FUNCTIONS = {"F0h": 0xF000, "F2h": 0xF2F1, "00h": 0x0000, "AL F1h, AH 00h": 0x00F1, "11h": 0x1122,
                   "7Fh": 0x7FF1, "B7h": 0xB700}


@pytest.mark.parametrize("ax", OTHER_FUNCTIONS.values(), ids=OTHER_FUNCTIONS.keys())
def test_other_multiplex_functions_reach_the_previous_handler_untouched(machine, ax):
    registers = caller(ax=ax)
    machine.pc.interrupt(0x2F, **registers)
    (call,) = machine.calls
    assert call.name == "multiplex"
    assert_passed_on(machine, call, registers)
