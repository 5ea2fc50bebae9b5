"""loaded_pagedock.py — PAGEDOCK loaded into the fake PC: its resident state by name, and a recorder in place of the pop-up driver."""

from dataclasses import dataclass

from fake_firmware import hardware_interrupts
from fake_pc import ARITHMETIC_FLAGS, DF, IF, RETL
from pagedock_image import LOAD_OFFSET

PROGRAM_SEGMENT = 0x1A2B
INSTALL_STACK_TOP = 0xFFF0  # where the install's C++ runs, above the transient part
RETURN_OFFSET = 0xFFFE  # near calls into the program come back here, above its stack: never executed

BYTE_FIELDS = ("AltDown", "Busy", "HotkeyDown", "HotkeyMake", "HotkeyBreak", "PendingTicks", "CursorColumn",
               "CursorRow", "InputState", "DiskBusy", "XmsBusy")
WORD_FIELDS = ("InterruptedPsp", "ProgramPsp", "ProgramStackTop", "HotkeyScanCode")
FAR_FIELDS = ("OldKeyboardVector", "OldTimerVector", "OldDosVector", "OldMultiplexVector", "OldDiskVector",
              "InDosPointer")
INPUT_IDLE, INPUT_WAITING, ENTER_ADDED = 0, 1, 2
# The DOS calls of one pop-up as the log shows them: the interrupted program's extended error fetched, its PSP swapped
# for ours, the driver, its PSP back and its extended error set again.
POPUP_TRACE = ["dos 59", "dos 51", "dos 50", "popup", "dos 50", "dos 5D"]

# What RunPopup, ordinary C++, may leave behind in every register that PopupEntry promises to keep.
POPUP_LEFTOVERS = dict(eax=0xDEAD0001, ebx=0xDEAD0002, ecx=0xDEAD0003, edx=0xDEAD0004, esi=0xDEAD0005,
                       edi=0xDEAD0006, ebp=0xDEAD0007, ds=0xBAD1, es=0xBAD2, fs=0xBAD3, gs=0xBAD4)


@dataclass
class Popup:
    """One call of the pop-up driver, with what it found on entry."""
    entry_stack: tuple  # SS, ESP when PopupEntry was entered
    stack: tuple  # SS, ESP when RunPopup was entered
    data_segments: tuple  # DS, ES
    psp: int  # the current PSP that DOS reports
    busy: int
    in_dos: int
    interrupts_enabled: bool
    error_vectors: tuple  # vectors 23h and 24h


class Pagedock:
    """The program image at PROGRAM_SEGMENT:0100h with the start-up's records filled in. RunPopup is replaced by
    a recorder that lets the interrupts planned in during_popup come in and then spoils every register.
    segment is the copy whose handlers and state the tests look at: the program's own until the handlers of a
    copy elsewhere (an upper memory block) are hooked in."""

    def __init__(self, pc, firmware, image):
        self.pc, self.firmware, self.image = pc, firmware, image
        self.segment = PROGRAM_SEGMENT
        self.stack_top = image.offset("StackTop")  # the resident stack, which the start-up records for pop-ups
        if LOAD_OFFSET + len(image.bytes) > INSTALL_STACK_TOP - 0x1000:
            raise ValueError("the program image has grown into the install's stack below INSTALL_STACK_TOP")
        pc.write(PROGRAM_SEGMENT, LOAD_OFFSET, image.bytes)
        firmware.load_program(PROGRAM_SEGMENT)
        self["ProgramPsp"] = PROGRAM_SEGMENT
        self["ProgramStackTop"] = self.stack_top
        self.popups = []
        self.during_popup = []
        self._entry_stack = None
        self._stub_popup(PROGRAM_SEGMENT)

    def _stub_popup(self, segment):
        self.pc.python_routine((segment, self.image.offset("RunPopup")), self._run_popup, RETL)
        self.pc.on_instruction((segment, self.image.offset("PopupEntry")), self._enter_popup)

    def copied_to(self, segment):
        """From now on the tests look at the copy at segment, which HookInterrupts has filled; its RunPopup
        records too."""
        self.segment = segment
        self._stub_popup(segment)

    def address(self, name):
        return self.segment, self.image.offset(name)

    def __getitem__(self, name):
        offset = self.image.offset(name)
        if name in BYTE_FIELDS:
            return self.pc.byte(self.segment, offset)
        if name in WORD_FIELDS:
            return self.pc.word(self.segment, offset)
        if name in FAR_FIELDS:
            return self.pc.word(self.segment, offset + 2), self.pc.word(self.segment, offset)
        raise KeyError(name)

    def __setitem__(self, name, value):
        offset = self.image.offset(name)
        if name in BYTE_FIELDS:
            self.pc.set_byte(self.segment, offset, value)
        elif name in WORD_FIELDS:
            self.pc.set_word(self.segment, offset, value)
        elif name in FAR_FIELDS:
            self.pc.set_word(self.segment, offset, value[1])
            self.pc.set_word(self.segment, offset + 2, value[0])
        else:
            raise KeyError(name)

    def call(self, name, **registers):
        """Calls a routine of the program's own copy that C++ calls (a 32-bit near call, its arguments in EAX, EDX
        and ECX as -mregparm=3 passes them) on the install's own stack."""
        context = dict(ss=PROGRAM_SEGMENT, esp=INSTALL_STACK_TOP, ds=PROGRAM_SEGMENT, es=PROGRAM_SEGMENT)
        context.update(registers)
        return self.pc.near_call((PROGRAM_SEGMENT, self.image.offset(name)), RETURN_OFFSET, long_call=True,
                                 **context)

    def near_call(self, name, **registers):
        """Calls a routine that the handlers call with a 16-bit near call."""
        return self.pc.near_call(self.address(name), RETURN_OFFSET, **registers)

    def _enter_popup(self):
        registers = self.pc.registers()
        self._entry_stack = (registers["ss"], registers["esp"])

    def _run_popup(self):
        registers = self.firmware.record("popup").registers
        self.popups.append(Popup(entry_stack=self._entry_stack, stack=(registers["ss"], registers["esp"]),
                                 data_segments=(registers["ds"], registers["es"]),
                                 psp=self.firmware.current_psp, busy=self["Busy"], in_dos=self.firmware.in_dos,
                                 interrupts_enabled=bool(registers["eflags"] & IF),
                                 error_vectors=(self.pc.vector(0x23), self.pc.vector(0x24))))
        yield from hardware_interrupts(self.pc, self.during_popup.pop(0) if self.during_popup else ())
        self.pc.set_registers(eflags=self.pc.flags() ^ (ARITHMETIC_FLAGS | DF), **POPUP_LEFTOVERS)
