"""test_disk_handler.py — INT 13h counts a BIOS disk call in progress while the BIOS runs and hands back the BIOS's answer in the flags."""

import pytest

from fake_pc import CF, DF, IF, ZF
from machine import caller, changes

BIOS_ANSWERS = {"carry set (an error)": CF, "carry clear": 0}
CALLS_IN_PROGRESS = {"none before": 0, "one interrupted": 1}


@pytest.mark.parametrize("in_progress", CALLS_IN_PROGRESS.values(), ids=CALLS_IN_PROGRESS.keys())
@pytest.mark.parametrize("answer", BIOS_ANSWERS.values(), ids=BIOS_ANSWERS.keys())
def test_the_disk_call_is_counted_while_the_bios_runs_and_its_carry_comes_back(machine, answer, in_progress):
    machine.pagedock["DiskBusy"] = in_progress
    machine.firmware.disk_result_flags = answer
    registers = caller(ax=0x0201, flags=DF | ZF | (CF ^ answer))
    after = machine.pc.interrupt(0x13, **registers)
    (call,) = machine.calls
    assert call.name == "disk" and call.state["DiskBusy"] == in_progress + 1
    assert not call.registers["eflags"] & IF, "the BIOS is entered as an INT instruction leaves it"
    assert machine.pagedock["DiskBusy"] == in_progress
    assert after["eflags"] & CF == answer
    assert after["eflags"] & IF, "interrupts enabled on the way back"
    expected = dict(registers, eflags=after["eflags"])
    assert changes(expected, after) == {}
