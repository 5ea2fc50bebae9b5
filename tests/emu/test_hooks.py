"""test_hooks.py — HookInterrupts chains the five handlers and our break and critical-error handlers in and fetches InDOS, UnhookInterrupts writes the old vectors back, and pop-ups stay locked until StayResident."""

import pytest

from fake_firmware import BREAK_HANDLER, CRITICAL_ERROR_HANDLER, DOS_SEGMENT, IN_DOS_OFFSET
from fake_pc import ARITHMETIC_FLAGS, CF, IF, ZF
from loaded_pagedock import BYTE_FIELDS, FAR_FIELDS, INSTALL_STACK_TOP, PROGRAM_SEGMENT
from machine import caller, changes

HOOKED = {0x09: ("KeyboardHandler", "OldKeyboardVector"), 0x13: ("DiskHandler", "OldDiskVector"),
          0x1C: ("TimerTickHandler", "OldTimerVector"),
          0x21: ("DosHandler", "OldDosVector"), 0x2F: ("MultiplexHandler", "OldMultiplexVector")}
C_CLOBBERED = ("eax", "ecx", "edx")  # what a routine that C++ calls may change


def test_every_field_is_zero_as_dos_loads_the_program(make_machine):
    pagedock = make_machine(hotkey=None).pagedock
    assert {name: pagedock[name] for name in BYTE_FIELDS} == dict.fromkeys(BYTE_FIELDS, 0)
    assert {name: pagedock[name] for name in FAR_FIELDS} == dict.fromkeys(FAR_FIELDS, (0, 0))


def test_the_indos_address_is_fetched_from_dos_itself_with_pop_ups_already_locked(make_machine):
    machine = make_machine(hotkey=None)
    entries = []
    machine.pc.on_instruction(machine.pagedock.address("DosHandler"), lambda: entries.append(machine.pagedock["Busy"]))
    machine.pagedock.call("HookInterrupts", eax=0x1D, edx=PROGRAM_SEGMENT)
    assert entries == [], "before our own DOS handler is in"
    (call,) = machine.calls
    assert str(call) == "dos 34" and call.state["Busy"] == 1


def test_the_install_runs_under_our_break_and_critical_error_handlers(make_machine):
    machine = make_machine(resident=False)
    assert [machine.pc.vector(number) for number in (0x23, 0x24)] == \
        [machine.pagedock.address("IgnoreBreak"), machine.pagedock.address("FailCriticalError")]


def test_hooking_chains_the_five_handlers_in_front_of_the_old_vectors(make_machine):
    old = make_machine(hotkey=None).pc
    machine = make_machine()
    for number, (handler, saved) in HOOKED.items():
        assert machine.pc.vector(number) == machine.pagedock.address(handler)
        assert machine.pagedock[saved] == old.vector(number)
    assert machine.pagedock["InDosPointer"] == (DOS_SEGMENT, IN_DOS_OFFSET)
    assert [str(call) for call in machine.hook_calls] == ["dos 34", "dos 31"], "then the program stayed resident"


HOTKEYS = {"Ctrl, the default": (0x1D, 0x1D, 0x9D), "Z": (0x2C, 0x2C, 0xAC), "285 acts as 1Dh": (285, 0x1D, 0x9D),
           "80h: make equals break": (0x80, 0x80, 0x80), "C5h": (0xC5, 0xC5, 0xC5), "FF38h": (0xFF38, 0x38, 0xB8)}


@pytest.mark.parametrize("hotkey, make, break_code", HOTKEYS.values(), ids=HOTKEYS.keys())
def test_the_hotkey_make_and_break_codes(make_machine, hotkey, make, break_code):
    pagedock = make_machine(hotkey=hotkey).pagedock
    assert (pagedock["HotkeyMake"], pagedock["HotkeyBreak"]) == (make, break_code)


def test_pop_ups_stay_locked_from_hooking_until_the_program_stays_resident(make_machine):
    machine = make_machine(resident=False)
    assert machine.pagedock["Busy"] == 1
    machine.stay_resident()
    assert machine.pagedock["Busy"] == 0


def test_unhooking_writes_the_old_vectors_back_whatever_stands_there(make_machine):
    old = make_machine(hotkey=None).pc
    machine = make_machine()
    machine.pc.set_vector(0x21, (0x1234, 0x5678))
    machine.pagedock.call("UnhookInterrupts")
    for number in HOOKED:
        assert machine.pc.vector(number) == old.vector(number)
    # 23h and 24h as DOS gave them, from our PSP.
    assert (machine.pc.vector(0x23), machine.pc.vector(0x24)) == (BREAK_HANDLER, CRITICAL_ERROR_HANDLER)


def c_caller(**arguments):
    return caller(cs=PROGRAM_SEGMENT, ds=PROGRAM_SEGMENT, es=PROGRAM_SEGMENT, ss=PROGRAM_SEGMENT,
                  esp=INSTALL_STACK_TOP, flags=IF | CF | ZF, **arguments)  # C++ calls with DF clear


UPPER_BLOCK = 0xD000
# HookInterrupts runs once, on a program as DOS loaded it; UnhookInterrupts after it.
CPP_CALLED = {"HookInterrupts": ("HookInterrupts", None, dict(eax=0x1D, edx=PROGRAM_SEGMENT)),
              "HookInterrupts into an upper memory block": ("HookInterrupts", None, dict(eax=0x1D, edx=UPPER_BLOCK)),
              "UnhookInterrupts": ("UnhookInterrupts", 0x1D, {})}


@pytest.mark.parametrize("routine, hotkey, arguments", CPP_CALLED.values(), ids=CPP_CALLED.keys())
def test_routines_called_from_cpp_keep_what_the_calling_convention_keeps(make_machine, routine, hotkey, arguments):
    machine = make_machine(hotkey=hotkey)
    registers = c_caller(**arguments)
    after = machine.pagedock.call(routine, **registers)
    for name in C_CLOBBERED:
        registers[name] = after[name]
    registers["eflags"] &= ~ARITHMETIC_FLAGS
    after["eflags"] &= ~ARITHMETIC_FLAGS
    assert changes(registers, after) == {}
