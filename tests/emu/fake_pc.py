"""fake_pc.py — a small real-mode PC in the Unicorn emulator: 1 MB of memory, interrupt delivery, port 60h and routines that Python runs."""

import inspect

from unicorn import (UC_ARCH_X86, UC_HOOK_CODE, UC_HOOK_INSN, UC_HOOK_INTR, UC_HOOK_MEM_WRITE, UC_MODE_16,
                     UC_SECOND_SCALE, Uc)
from unicorn import x86_const

MEMORY_SIZE = 0x100000
ROM_SEGMENT = 0xF000
KEYBOARD_DATA_PORT = 0x60
PIC_COMMAND_PORT = 0x20  # the master 8259: OCW3 0Bh makes the next read give the in-service register, 0Ah the requests
KEYBOARD_IRQ_BIT = 0x02

CF, PF, AF, ZF, SF, TF, IF, DF, OF = 0x1, 0x4, 0x10, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800
ARITHMETIC_FLAGS = CF | PF | AF | ZF | SF | OF

REGISTERS = ("eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp", "cs", "ds", "es", "fs", "gs", "ss", "eflags")
_UC_REGISTER = {name: getattr(x86_const, "UC_X86_REG_" + name.upper()) for name in REGISTERS + ("ip",)}

NOP = b"\x90"
IRET = b"\xCF"
RETL = b"\x66\xC3"  # the 32-bit near return of code that C++ calls with calll
HLT = b"\xF4"
# Every interrupt restarts the CPU, and with it the time limit of emu_start: a loop that calls DOS would never end.
MAXIMUM_INTERRUPTS_PER_RUN = 10000


def linear(segment, offset):
    return ((segment << 4) + offset) & (MEMORY_SIZE - 1)


class EmulationError(AssertionError):
    """The code under test went somewhere that the fake PC does not allow."""


class FakePc:
    """The CPU and memory. Code that it runs enters Python through routines placed with `python_routine`.

    A routine's body is a Python callable that may be a generator: each value it yields is the number of a
    hardware interrupt that arrives at that point, and the body goes on once that interrupt has returned.
    """

    def __init__(self):
        self.uc = Uc(UC_ARCH_X86, UC_MODE_16)
        self.uc.mem_map(0, MEMORY_SIZE)
        self.port60 = 0
        # The master 8259's in-service register while an interrupt runs: the keyboard's own bit until the BIOS
        # acknowledges it; tests add the bits of interrupts that the key interrupted.
        self.in_service = KEYBOARD_IRQ_BIT
        self._pic_reads_in_service = False
        self._rom_free = 0
        self._delivery = None
        self._bodies = {}
        self._running = []
        self._watches = []
        self.uc.hook_add(UC_HOOK_INTR, self._on_interrupt_instruction)
        self.uc.hook_add(UC_HOOK_INSN, self._on_in, None, 1, 0, x86_const.UC_X86_INS_IN)
        self.uc.hook_add(UC_HOOK_INSN, self._on_out, None, 1, 0, x86_const.UC_X86_INS_OUT)
        self.return_address = self.rom_bytes(HLT)  # where a simulated caller waits: never executed

    # Memory.
    def read(self, segment, offset, size):
        return bytes(self.uc.mem_read(linear(segment, offset), size))

    def write(self, segment, offset, data):
        self.uc.mem_write(linear(segment, offset), bytes(data))

    def byte(self, segment, offset):
        return self.read(segment, offset, 1)[0]

    def word(self, segment, offset):
        return int.from_bytes(self.read(segment, offset, 2), "little")

    def set_byte(self, segment, offset, value):
        self.write(segment, offset, bytes([value]))

    def set_word(self, segment, offset, value):
        self.write(segment, offset, value.to_bytes(2, "little"))

    def vector(self, number):
        return self.word(0, 4 * number + 2), self.word(0, 4 * number)

    def set_vector(self, number, address):
        segment, offset = address
        self.set_word(0, 4 * number, offset)
        self.set_word(0, 4 * number + 2, segment)

    # Registers.
    def registers(self):
        return {name: self.uc.reg_read(_UC_REGISTER[name]) for name in REGISTERS}

    def set_registers(self, **values):
        for name, value in values.items():
            self.uc.reg_write(_UC_REGISTER[name], value)

    def flags(self):
        return self.uc.reg_read(_UC_REGISTER["eflags"])

    def stack_words(self, count):
        """The words at SS:SP upwards: for an interrupt routine on entry, return IP, return CS and the flags."""
        ss, sp = self.uc.reg_read(_UC_REGISTER["ss"]), self.uc.reg_read(_UC_REGISTER["esp"]) & 0xFFFF
        return [self.word(ss, (sp + 2 * i) & 0xFFFF) for i in range(count)]

    def push_word(self, value):
        esp = self.uc.reg_read(_UC_REGISTER["esp"])
        sp = (esp - 2) & 0xFFFF
        ss = self.uc.reg_read(_UC_REGISTER["ss"])
        self.set_word(ss, sp, value)
        self._note_writes(linear(ss, sp), 2)
        self.uc.reg_write(_UC_REGISTER["esp"], (esp & 0xFFFF0000) | sp)

    # Routines that Python runs.
    def rom_bytes(self, code):
        """Places code in the fake ROM at F000h and returns its far address."""
        address = (ROM_SEGMENT, self._rom_free)
        self.write(*address, code)
        self._rom_free += len(code)
        return address

    def rom_routine(self, body, tail=IRET):
        address = (ROM_SEGMENT, self._rom_free)
        self._rom_free += self.python_routine(address, body, tail)
        return address

    def python_routine(self, address, body, tail):
        """Lays out a routine at address whose body Python runs before its tail instruction: NOP, tail (entry),
        then NOP, tail again (where the body resumes after each interrupt it let in). Returns its size."""
        start = linear(*address)
        resume_address = (address[0], address[1] + 1 + len(tail))
        resume = linear(*resume_address)
        self.uc.mem_write(start, NOP + tail + NOP + tail)
        self._bodies[start] = (body, resume_address)
        self.uc.hook_add(UC_HOOK_CODE, self._on_routine_start, None, start, start)
        self.uc.hook_add(UC_HOOK_CODE, self._on_routine_resume, resume_address, resume, resume)
        return 2 * (1 + len(tail))

    def on_instruction(self, address, action):
        """Calls action() each time the instruction at address is about to run."""
        start = linear(*address)
        self.uc.hook_add(UC_HOOK_CODE, lambda uc, pc, size, data: action(), None, start, start)

    def interrupts_before(self, address, arrivals):
        """Lets the interrupts that the generator arrivals yields come in, one each time the instruction at
        address is about to run, until it is done."""
        start = linear(*address)

        def arrive(uc, pc, size, data):
            number = next(arrivals, None)
            if number is not None:
                self._deliver_at(number, address)
        self.uc.hook_add(UC_HOOK_CODE, arrive, None, start, start)

    def watch_writes(self, segment, low, high):
        """Returns a list that collects the offsets in segment, from low to below high, of every byte written."""
        written = []
        first, last = linear(segment, low), linear(segment, high) - 1
        self._watches.append((first, last, segment, written))

        def on_write(uc, access, address, size, value, data):
            self._note_writes(address, size)
        self.uc.hook_add(UC_HOOK_MEM_WRITE, on_write, None, first, last)
        return written

    def _note_writes(self, address, size):
        for first, last, segment, written in self._watches:
            for byte in range(address, address + size):
                if first <= byte <= last:
                    written.append(byte - linear(segment, 0))

    def _on_routine_start(self, uc, address, size, data):
        body, resume_address = self._bodies[address]
        result = body()
        if inspect.isgenerator(result):
            self._running.append(result)
            self._advance(resume_address)

    def _on_routine_resume(self, uc, address, size, resume_address):
        self._advance(resume_address)

    def _advance(self, resume_address):
        try:
            number = next(self._running[-1])
        except StopIteration:
            self._running.pop()
            return
        self._deliver_at(number, resume_address)

    # Interrupts. Unicorn does not follow a change of CS made inside a hook, and it hands every INT instruction
    # (and every CPU exception) to a hook instead of the vector table: so each interrupt stops the CPU, and
    # _run enters it through the vector table and starts the CPU again there.
    def _deliver_at(self, number, return_address):
        """Stops the CPU so that hardware interrupt number comes in now, its frame returning to return_address."""
        if not self.flags() & IF:
            raise EmulationError(f"hardware interrupt {number:02X}h due while interrupts are disabled")
        self._delivery = (number, return_address)
        self.uc.emu_stop()

    def _on_interrupt_instruction(self, uc, number, data):
        self._delivery = (number, None)
        uc.emu_stop()

    def _enter_interrupt(self, number, return_address):
        """Pushes the frame as the CPU does (flags, CS, IP; IP after the INT instruction when return_address is
        None), clears IF and TF, and returns the vector to go on at."""
        if return_address is None:
            return_address = (self.uc.reg_read(_UC_REGISTER["cs"]), self.uc.reg_read(_UC_REGISTER["ip"]))
        flags = self.flags()
        self.push_word(flags & 0xFFFF)
        self.push_word(return_address[0])
        self.push_word(return_address[1])
        self.uc.reg_write(_UC_REGISTER["eflags"], flags & ~(IF | TF))
        return self.vector(number)

    def _on_in(self, uc, port, size, data):
        if port == KEYBOARD_DATA_PORT and size == 1:
            return self.port60
        if port == PIC_COMMAND_PORT and size == 1:
            return self.in_service if self._pic_reads_in_service else 0
        raise EmulationError(f"read of {size} byte(s) from port {port:X}h, which the fake PC does not have")

    def _on_out(self, uc, port, size, value, data):
        if port == PIC_COMMAND_PORT and size == 1 and value in (0x0A, 0x0B):
            self._pic_reads_in_service = value == 0x0B
            return
        raise EmulationError(f"write of {value:X}h to port {port:X}h, which the fake PC does not have")

    # Running.
    def interrupt(self, number, **registers):
        """Runs interrupt number as if it arrived while a caller with these registers stood at return_address;
        returns the caller's registers once the interrupt has returned to it."""
        self.set_registers(**registers)
        self.set_registers(cs=self.return_address[0])
        self._run(self._enter_interrupt(number, self.return_address), self.return_address)
        return self.registers()

    def near_call(self, address, return_offset, words=(), long_call=False, **registers):
        """Calls the routine at address with a near call from return_offset in its own segment, after pushing
        words (the last one first, as C pushes its arguments); returns the registers once it has come back."""
        self.set_registers(**registers)
        self.set_registers(cs=address[0])
        for word in reversed(words):
            self.push_word(word)
        if long_call:
            self.push_word(0)
        self.push_word(return_offset)
        self._run(address, (address[0], return_offset))
        return self.registers()

    def end_program(self):
        """For DOS's function that ends the program, inside its routine: the routine returns to where the run
        that called the program waits instead of to the program, which never comes back."""
        ss, sp = self.uc.reg_read(_UC_REGISTER["ss"]), self.uc.reg_read(_UC_REGISTER["esp"]) & 0xFFFF
        self.set_word(ss, sp, self._until[1])
        self.set_word(ss, (sp + 2) & 0xFFFF, self._until[0])

    def _run(self, start, until):
        self._running.clear()
        self._until = until
        segment, offset = start
        stop = linear(*until)
        for _ in range(MAXIMUM_INTERRUPTS_PER_RUN):
            self.uc.reg_write(_UC_REGISTER["cs"], segment)
            self.uc.emu_start(linear(segment, offset), stop, timeout=2 * UC_SECOND_SCALE)
            if self._delivery is None:
                break
            number, return_address = self._delivery
            self._delivery = None
            segment, offset = self._enter_interrupt(number, return_address)
        else:
            raise EmulationError(f"more than {MAXIMUM_INTERRUPTS_PER_RUN} interrupts in one run: the code loops")
        here = linear(self.uc.reg_read(_UC_REGISTER["cs"]), self.uc.reg_read(_UC_REGISTER["ip"]))
        if here != stop:
            raise EmulationError(f"the code did not come back: stopped at {here:05X}h, not {stop:05X}h")
