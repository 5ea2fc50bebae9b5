"""test_keyboard_buffer.py — the Enter key added to the BIOS keyboard buffer: its ring wraps at the end word, and a full buffer is left alone."""

from dataclasses import dataclass

import pytest

from fake_firmware import BIOS_DATA_SEGMENT, BUFFER_TAIL
from fake_pc import ARITHMETIC_FLAGS
from loaded_pagedock import ENTER_ADDED, INPUT_WAITING, PROGRAM_SEGMENT
from machine import caller, changes

ENTER_KEY = 0x1C0D
FILLER = 0x1E61  # 'a': the words already waiting in the buffer


@dataclass
class Ring:
    start: int
    end: int
    head: int
    tail: int
    new_tail: int  # the tail once the Enter is in; the old tail when the buffer is full


RING_CASES = {
    "empty": Ring(0x1E, 0x3E, 0x1E, 0x1E, 0x20),
    "keys waiting": Ring(0x1E, 0x3E, 0x1E, 0x30, 0x32),
    "last word: the tail wraps to the start": Ring(0x1E, 0x3E, 0x24, 0x3C, 0x1E),
    "one word free before the head": Ring(0x1E, 0x3E, 0x24, 0x20, 0x22),
    "full": Ring(0x1E, 0x3E, 0x24, 0x22, 0x22),
    "full across the wrap": Ring(0x1E, 0x3E, 0x1E, 0x3C, 0x3C),
    "moved buffer, last word": Ring(0x100, 0x120, 0x104, 0x11E, 0x100),
    "moved buffer, full across the wrap": Ring(0x100, 0x120, 0x100, 0x11E, 0x11E),
}


def lay_out(machine, ring):
    used = (ring.tail - ring.head) % (ring.end - ring.start)
    machine.firmware.set_keyboard_buffer(ring.start, ring.end, ring.head, words=[FILLER] * (used // 2))
    assert machine.firmware.buffer_word(BUFFER_TAIL) == ring.tail
    return machine.pc.read(BIOS_DATA_SEGMENT, 0, 0x200)


def expected_data_area(before, ring):
    expected = bytearray(before)
    if ring.new_tail != ring.tail:
        expected[ring.tail:ring.tail + 2] = ENTER_KEY.to_bytes(2, "little")
        expected[BUFFER_TAIL:BUFFER_TAIL + 2] = ring.new_tail.to_bytes(2, "little")
    return bytes(expected)


@pytest.mark.parametrize("ring", RING_CASES.values(), ids=RING_CASES.keys())
def test_stuff_enter_key_writes_at_the_tail_unless_the_buffer_is_full(machine, ring):
    before = lay_out(machine, ring)
    registers = caller(cs=PROGRAM_SEGMENT)
    after = machine.pagedock.near_call("StuffEnterKey", **registers)
    assert machine.pc.read(BIOS_DATA_SEGMENT, 0, 0x200) == expected_data_area(before, ring)
    # It changes no register; the flags of a near helper are its caller's to keep.
    registers["eflags"] = after["eflags"] = 0
    assert changes(registers, after) == {}


@pytest.mark.parametrize("ring", RING_CASES.values(), ids=RING_CASES.keys())
def test_the_keyboard_handler_adds_the_enter_key_the_same_way(machine, ring):
    before = lay_out(machine, ring)
    machine.set_dos_busy(in_dos=1)
    machine.pagedock["InputState"] = INPUT_WAITING
    machine.press(0x38, 0x1D)
    assert machine.pc.read(BIOS_DATA_SEGMENT, 0, 0x200) == expected_data_area(before, ring)
    assert machine.pagedock["InputState"] == ENTER_ADDED, "2 even when the buffer had no room"


POSITION_CASES = {
    "first word": (0x1E, 0x1E, 0x3E, 0x20),
    "middle": (0x2A, 0x1E, 0x3E, 0x2C),
    "word before the last": (0x3A, 0x1E, 0x3E, 0x3C),
    "last word wraps": (0x3C, 0x1E, 0x3E, 0x1E),
    "moved buffer, last word wraps": (0x11E, 0x100, 0x120, 0x100),
    "moved buffer, no wrap at the standard end": (0x3C, 0x20, 0x120, 0x3E),
}


@pytest.mark.parametrize("position, start, end, following", POSITION_CASES.values(), ids=POSITION_CASES.keys())
def test_next_buffer_position(machine, position, start, end, following):
    machine.firmware.set_keyboard_buffer(start, end)
    registers = caller(ax=position, cs=PROGRAM_SEGMENT, ds=BIOS_DATA_SEGMENT)
    after = machine.pagedock.near_call("NextBufferPosition", **registers)
    assert after["eax"] == registers["eax"] & 0xFFFF0000 | following
    registers["eflags"] &= ~ARITHMETIC_FLAGS
    after["eflags"] &= ~ARITHMETIC_FLAGS
    registers["eax"] = after["eax"]
    assert changes(registers, after) == {}
