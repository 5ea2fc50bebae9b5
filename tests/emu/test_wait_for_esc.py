"""test_wait_for_esc.py — the wait of a loaded program: DOS console input on a stack of its own until Esc, extended keys never ending it."""

import pytest

from fake_pc import ARITHMETIC_FLAGS, IF
from loaded_pagedock import PROGRAM_SEGMENT
from machine import caller, changes

WAIT_STACK = (0x7000, 0x0400)  # segment and top of the stack just above a loaded program
ESC, A_KEY, F1, ALT_RIGHT_BRACKET = 0x011B, 0x1E61, 0x3B00, 0x1B00  # Alt+] reads as 00h, then 1Bh

KEY_CASES = {
    "Esc at once": ((ESC,), 1),
    "a letter, then Esc": ((A_KEY, ESC), 2),
    "F1 (00h 3Bh), then Esc": ((F1, ESC), 3),
    "Alt+] (00h 1Bh), then Esc": ((ALT_RIGHT_BRACKET, ESC), 3),
    "several keys, then Esc": ((A_KEY, F1, ALT_RIGHT_BRACKET, A_KEY, ESC), 7),
}


def wait_for_esc(machine, keys):
    machine.pagedock["Busy"] = 1  # it runs inside a pop-up
    machine.firmware.set_keyboard_buffer(0x1E, 0x3E, words=keys)
    registers = caller(cs=PROGRAM_SEGMENT, ds=PROGRAM_SEGMENT, es=PROGRAM_SEGMENT, ss=PROGRAM_SEGMENT,
                       esp=machine.pagedock.stack_top - 0x100, flags=IF | ARITHMETIC_FLAGS)
    arguments = dict(eax=(registers["eax"] & 0xFFFF0000) | WAIT_STACK[0],
                     edx=(registers["edx"] & 0xFFFF0000) | WAIT_STACK[1])
    registers.update(arguments)
    return registers, machine.pagedock.call("WaitForEsc", **registers)


@pytest.mark.parametrize("keys, reads", KEY_CASES.values(), ids=KEY_CASES.keys())
def test_only_esc_ends_the_wait(machine, keys, reads):
    written = machine.pc.watch_writes(WAIT_STACK[0], 0, 0x1000)
    registers, after = wait_for_esc(machine, keys)
    calls = machine.firmware.log.of("dos")
    assert [str(call) for call in calls] == ["dos 07"] * reads
    for call in calls:
        # Nothing of its own on the wait stack: only the frame of the INT 21h instruction.
        assert (call.registers["ss"], call.registers["esp"]) == (WAIT_STACK[0], WAIT_STACK[1] - 6)
    assert min(written) == WAIT_STACK[1] - 6 and max(written) < WAIT_STACK[1]
    for name in ("eax", "edx"):  # what its contract names
        registers[name] = after[name]
    registers["eflags"] &= ~ARITHMETIC_FLAGS
    after["eflags"] &= ~ARITHMETIC_FLAGS
    assert changes(registers, after) == {}
