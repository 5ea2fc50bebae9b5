"""machine.py — a fake PC with PAGEDOCK hooked in as its install leaves it, driven by keys, ticks and calls."""

from fake_firmware import TIMER_TICK, Firmware
from fake_pc import CF, DF, IF, ROM_SEGMENT, ZF, FakePc
from loaded_pagedock import PROGRAM_SEGMENT, Pagedock

CALLER_STACK_SEGMENT = 0x5000


def caller(ax=0xC3D4, flags=IF | DF | CF | ZF, **overrides):
    """The registers of an interrupted program: every one distinct in all its 32 bits, ESP's upper half too."""
    registers = dict(eax=0xA1B20000 | ax, ebx=0xB3C45D6E, ecx=0xC5D67E8F, edx=0xD7E89FA0, esi=0xE9FA0B1C,
                     edi=0xFB0C1D2E, ebp=0x0D1E2F30, esp=0x6A5BFF00, cs=ROM_SEGMENT, ds=0x3456, es=0x4567,
                     fs=0x5678, gs=0x6789, ss=CALLER_STACK_SEGMENT, eflags=0x2 | flags)
    registers.update(overrides)
    return registers


def changes(before, after):
    """The registers that differ, each with its value before and after."""
    return {name: (before[name], after[name]) for name in before if before[name] != after[name]}


def assert_passed_on(machine, call, registers):
    """A previous handler was reached by a jump: on the caller's own interrupt frame, with every register the
    caller had, and with interrupts disabled as an INT instruction leaves them."""
    return_segment, return_offset = machine.pc.return_address
    assert call.frame == [return_offset, return_segment, registers["eflags"] & 0xFFFF]
    assert call.registers["esp"] == registers["esp"] - 6
    assert not call.registers["eflags"] & IF
    entry = {name: call.registers[name] for name in registers if name not in ("cs", "esp", "eflags")}
    assert changes(entry, registers) == {}


class Machine:
    """A fake PC with PAGEDOCK loaded. hotkey None leaves it as DOS loaded it; otherwise its handlers are hooked
    in for that hotkey, from the program's own segment or from a copy at resident_segment (an upper memory block),
    and, unless resident is False (as during the install), the program has gone resident through StayResident.
    The calls that this made are in hook_calls; the log starts empty."""

    def __init__(self, image, hotkey=0x1D, resident=True, resident_segment=PROGRAM_SEGMENT):
        self.pc = FakePc()
        self.firmware = Firmware(self.pc)
        self.pagedock = Pagedock(self.pc, self.firmware, image)
        self.firmware.observer = self._note_state
        if hotkey is not None:
            self.pagedock["HotkeyScanCode"] = hotkey & 0xFFFF  # as the set-up leaves it for the install
            self.pagedock.call("HookInterrupts", eax=hotkey, edx=resident_segment)
            if resident_segment != PROGRAM_SEGMENT:
                self.pagedock.copied_to(resident_segment)
                self.pagedock["ProgramPsp"] = resident_segment
            if resident:
                self.stay_resident()
        self.hook_calls = list(self.calls)
        self.calls.clear()

    def stay_resident(self, block_to_free=0):
        """The install's last step, in the copy at pagedock.segment, which DOS's current PSP names by then."""
        segment, interrupted_psp = self.pagedock.segment, self.firmware.current_psp
        self.firmware.current_psp = segment
        after = self.pagedock.call("StayResident", eax=segment, edx=block_to_free,
                                   ecx=self.pagedock.image.offset("ResidentBlockParagraphs"))
        self.firmware.current_psp = interrupted_psp  # the program that runs later, when the hotkey comes
        return after

    def _note_state(self, call):
        call.state = {name: self.pagedock[name] for name in ("Busy", "PendingTicks", "InputState", "DiskBusy")}

    def trace(self, *names):
        """The calls of the previous handlers with the given names (all when none), in order, as short texts."""
        return [str(call) for call in self.calls if not names or call.name in names]

    @property
    def calls(self):
        return self.firmware.log.calls

    def press(self, *scan_codes, **registers):
        """One keyboard interrupt per scan code; returns the registers that the last one left."""
        for scan_code in scan_codes:
            self.pc.port60 = scan_code
            after = self.pc.interrupt(0x09, **caller(**registers))
        return after

    def tick(self, count=1, **registers):
        for _ in range(count):
            self.pc.interrupt(TIMER_TICK, **caller(**registers))

    def int21(self, ax, **registers):
        return self.pc.interrupt(0x21, **caller(ax=ax, **registers))

    def int2f(self, ax, **registers):
        return self.pc.interrupt(0x2F, **caller(ax=ax, **registers))

    def set_dos_busy(self, in_dos=0, critical_error=0):
        self.firmware.set_dos_busy(in_dos, critical_error)

