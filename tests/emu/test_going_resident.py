"""test_going_resident.py — the resident part copied into an upper memory block by HookInterrupts, its handlers run there, and StayResident's last steps before function 31h, the stack paint among them."""

from dataclasses import dataclass

import pytest

from loaded_pagedock import INSTALL_STACK_TOP, PROGRAM_SEGMENT
from machine import changes

UPPER_BLOCK = 0xD000
INSTALL_BLOCK = PROGRAM_SEGMENT
ALT, CTRL = 0x38, 0x1D
HOOKED = {0x09: "KeyboardHandler", 0x13: "DiskHandler", 0x1C: "TimerTickHandler", 0x21: "DosHandler",
          0x2F: "MultiplexHandler"}
STATE = ("Busy", "HotkeyMake", "HotkeyBreak", "InDosPointer", "OldKeyboardVector", "OldTimerVector",
         "OldDosVector", "OldMultiplexVector", "OldDiskVector")


def test_the_copy_holds_the_resident_part_and_nothing_beyond_it(make_machine):
    machine = make_machine(hotkey=None)
    image = machine.pagedock.image
    end = image.offset("ResidentEnd")  # stack, program table and extended part included
    written = machine.pc.watch_writes(UPPER_BLOCK, 0, 0xFFFF)
    machine.pagedock.call("HookInterrupts", eax=0x2C, edx=UPPER_BLOCK)
    assert written and max(written) == end - 1 and min(written) == 0
    assert machine.pc.read(UPPER_BLOCK, 0, end) == machine.pc.read(PROGRAM_SEGMENT, 0, end)
    own = {name: machine.pagedock[name] for name in STATE}
    machine.pagedock.copied_to(UPPER_BLOCK)
    assert {name: machine.pagedock[name] for name in STATE} == own, "the copy was made once the state was in"
    assert (machine.pagedock["Busy"], machine.pagedock["HotkeyMake"]) == (1, 0x2C)
    for number, handler in HOOKED.items():
        assert machine.pc.vector(number) == (UPPER_BLOCK, image.offset(handler))


@dataclass
class Resident:
    segment: int
    block_to_free: int
    calls: tuple  # the DOS functions that StayResident calls, in order


RESIDENT_CASES = {
    "in conventional memory, nothing to free": Resident(PROGRAM_SEGMENT, 0, ("dos 31",)),
    "in an upper memory block, the install's block freed": Resident(UPPER_BLOCK, INSTALL_BLOCK, ("dos 49", "dos 31")),
}


@pytest.mark.parametrize("case", RESIDENT_CASES.values(), ids=RESIDENT_CASES.keys())
def test_stay_resident_runs_in_the_copy_on_its_stack_and_unlocks_only_for_function_31h(make_machine, case):
    machine = make_machine(resident=False, resident_segment=case.segment)
    paragraphs = machine.pagedock.image.offset("ResidentBlockParagraphs")
    machine.stay_resident(block_to_free=case.block_to_free)
    calls = machine.firmware.log.of("dos")
    assert tuple(str(call) for call in calls) == case.calls
    for call in calls:
        # Off the block being freed: the copy's code, on the copy's own stack with nothing but the INT frame.
        assert call.frame[1] == case.segment
        assert (call.registers["ss"], call.registers["esp"]) == (case.segment, machine.pagedock.stack_top - 6)
    *frees, keep = calls
    for call in frees:
        assert call.registers["es"] == case.block_to_free
        assert call.state["Busy"] == 1, "still locked while the block goes"
    assert keep.registers["eax"] & 0xFFFF == 0x3100 and keep.registers["edx"] & 0xFFFF == paragraphs
    assert keep.state["Busy"] == 0


@pytest.mark.parametrize("case", RESIDENT_CASES.values(), ids=RESIDENT_CASES.keys())
def test_stay_resident_paints_the_stack_of_the_copy_below_its_top_16_bytes(make_machine, case):
    machine = make_machine(resident=False, resident_segment=case.segment)
    image = machine.pagedock.image
    bss_end, stack_top = image.offset("BssEnd"), image.offset("StackTop")
    written = machine.pc.watch_writes(case.segment, 0, 0xFFFF)
    machine.stay_resident(block_to_free=case.block_to_free)
    painted = machine.pc.read(case.segment, bss_end, stack_top - 16 - bss_end)
    assert painted == b"\xA5" * len(painted)
    # Beside the paint only Busy, the INT 21h frames of functions 49h and 31h, and the install's call of StayResident
    # on its own stack (in the same segment when the copy is the program itself).
    allowed = set(range(bss_end, stack_top - 16)) | set(range(stack_top - 6, stack_top)) | {image.offset("Busy")}
    allowed |= set(range(INSTALL_STACK_TOP - 4, INSTALL_STACK_TOP)) if case.segment == PROGRAM_SEGMENT else set()
    assert set(written) <= allowed


def test_a_pop_up_from_the_upper_memory_block_runs_on_the_copy(make_machine):
    machine = make_machine(resident_segment=UPPER_BLOCK)
    machine.press(ALT, CTRL)
    (popup,) = machine.pagedock.popups
    assert popup.stack[0] == UPPER_BLOCK and popup.data_segments == (UPPER_BLOCK, UPPER_BLOCK)
    assert popup.psp == UPPER_BLOCK
    assert machine.pagedock["Busy"] == 0


def test_the_copy_refuses_a_pop_up_on_its_own_stack(make_machine):
    machine = make_machine(resident_segment=UPPER_BLOCK)
    before = {name: machine.pagedock[name] for name in ("PendingTicks", "InputState")}
    machine.press(ALT, CTRL, ss=UPPER_BLOCK, esp=0xFF00)
    assert machine.pagedock.popups == []
    assert changes(before, {name: machine.pagedock[name] for name in before}) == {}
