"""fake_firmware.py — the BIOS and DOS around the handlers: previous handlers that record their calls, the keyboard buffer, the cursor, InDOS and a console input that waits for interrupts."""

from dataclasses import dataclass, field

from fake_pc import CF, IF

BIOS_DATA_SEGMENT = 0x0040
BUFFER_HEAD, BUFFER_TAIL, BUFFER_START, BUFFER_END = 0x1A, 0x1C, 0x80, 0x82
STANDARD_BUFFER = (0x1E, 0x3E)

DOS_SEGMENT = 0x0070
CRITICAL_ERROR_OFFSET = 0x0320  # MS-DOS keeps its critical-error flag in the byte just below InDOS
IN_DOS_OFFSET = 0x0321
DOS_STACK_TOP = 0x0800
CONSOLE_INPUT = (0x01, 0x07, 0x08, 0x0A)
INTERRUPTED_PSP = 0x2222
BREAK_HANDLER, CRITICAL_ERROR_HANDLER = (0x3333, 0x0023), (0x3333, 0x0024)
PSP_VECTORS = {0x22: 0x0A, 0x23: 0x0E, 0x24: 0x12}

TIMER_TICK = 0x1C


@dataclass
class Call:
    """One entry into a previous handler: the registers and the three words of the interrupt frame on entry."""
    name: str
    registers: dict
    frame: list
    scan_code: int = None  # for the keyboard handler: what port 60h gave at its entry
    state: dict = None  # what the observer of the firmware noted at the entry

    def __str__(self):
        if self.name == "keyboard":
            return f"keyboard {self.scan_code:02X}"
        if self.name in ("dos", "video"):
            return f"{self.name} {self.ah:02X}"
        return self.name

    @property
    def ah(self):
        return self.registers["eax"] >> 8 & 0xFF


@dataclass
class ConsoleWait:
    """What happens while DOS waits in one console input call: hardware interrupts that arrive (a scan code for
    the keyboard, None for a timer tick), then the key that the user types if the BIOS buffer is still empty,
    and for function 0Ah the line that the call returns."""
    arrivals: tuple = ()
    typed_key: int = 0x2D78  # 'x'
    line: bytes = b"dir"


@dataclass
class CallLog:
    """The calls of every previous handler, in the order they came."""
    calls: list = field(default_factory=list)

    def of(self, name):
        return [call for call in self.calls if call.name == name]


def hardware_interrupts(pc, arrivals):
    """Lets the interrupts of arrivals come in, one after the other: a scan code is a keyboard interrupt with
    that byte at port 60h, None a timer tick."""
    for scan_code in arrivals:
        if scan_code is None:
            yield TIMER_TICK
        else:
            pc.port60 = scan_code
            yield 0x09


class Firmware:
    """Fills the vector table with the BIOS's and DOS's handlers, each a routine in the fake ROM."""

    def __init__(self, pc):
        self.pc = pc
        self.log = CallLog()
        self.cursor = (5, 17)  # row, column of display page 0
        self.current_psp = INTERRUPTED_PSP
        self.console_waits = []
        self.extended_scan_code = None
        self.returned_flags = None
        self.observer = lambda call: None
        unexpected = pc.rom_routine(self._unexpected_interrupt)
        for number in range(256):
            pc.set_vector(number, unexpected)
        pc.set_vector(0x09, pc.rom_routine(lambda: self.record("keyboard")))
        pc.set_vector(TIMER_TICK, pc.rom_routine(lambda: self.record("timer")))
        pc.set_vector(0x2F, pc.rom_routine(lambda: self.record("multiplex")))
        pc.set_vector(0x13, pc.rom_routine(self._disk))
        # The interrupted program's break and critical-error handlers: never called by the code under test.
        pc.set_vector(0x23, BREAK_HANDLER)
        pc.set_vector(0x24, CRITICAL_ERROR_HANDLER)
        pc.set_vector(0x22, (0x3333, 0x0022))  # where the parent goes on
        self.disk_result_flags = CF  # what the BIOS disk call answers in the flags
        self.extended_error = dict(eax=0x0015, ebx=0x0B02, ecx=0x0007, edi=0x1234, es=0x5A5A)  # function 59h
        self.restored_error = None  # the parameter list that function 5D0Ah was given
        pc.set_vector(0x10, pc.rom_routine(self._video))
        pc.set_vector(0x21, pc.rom_routine(self._dos))
        self.set_keyboard_buffer(*STANDARD_BUFFER)

    def record(self, name):
        call = Call(name, self.pc.registers(), self.pc.stack_words(3))
        if name == "keyboard":
            call.scan_code = self.pc.port60
        self.observer(call)
        self.log.calls.append(call)
        return call

    # DOS keeps a program's vectors 22h to 24h in its PSP (at 0Ah, 0Eh and 12h): it writes them there when it loads
    # the program and puts them back when the program ends, resident or not.
    def load_program(self, psp):
        for number in PSP_VECTORS:
            segment, offset = self.pc.vector(number)
            self.pc.set_word(psp, PSP_VECTORS[number], offset)
            self.pc.set_word(psp, PSP_VECTORS[number] + 2, segment)

    def _end_program(self):
        psp = self.current_psp
        for number in PSP_VECTORS:
            offset = PSP_VECTORS[number]
            self.pc.set_vector(number, (self.pc.word(psp, offset + 2), self.pc.word(psp, offset)))
        self.pc.end_program()

    def _unexpected_interrupt(self):
        raise AssertionError(f"an interrupt without a handler in the fake PC was called: {self.pc.registers()}")

    # Keyboard buffer.
    def set_keyboard_buffer(self, start, end, head=None, tail=None, words=()):
        """Lays out the BIOS ring buffer from start to end with words at head; tail follows them if not given."""
        head = start if head is None else head
        position = head
        for word in words:
            self.pc.set_word(BIOS_DATA_SEGMENT, position, word)
            position = position + 2 if position + 2 != end else start
        for offset, value in ((BUFFER_START, start), (BUFFER_END, end), (BUFFER_HEAD, head),
                              (BUFFER_TAIL, position if tail is None else tail)):
            self.pc.set_word(BIOS_DATA_SEGMENT, offset, value)

    def buffer_word(self, name_offset):
        return self.pc.word(BIOS_DATA_SEGMENT, name_offset)

    def take_key(self):
        """Removes the key word at the head of the BIOS buffer, as INT 16h would; None when it is empty."""
        head, tail = self.buffer_word(BUFFER_HEAD), self.buffer_word(BUFFER_TAIL)
        if head == tail:
            return None
        key = self.pc.word(BIOS_DATA_SEGMENT, head)
        head += 2
        if head == self.buffer_word(BUFFER_END):
            head = self.buffer_word(BUFFER_START)
        self.pc.set_word(BIOS_DATA_SEGMENT, BUFFER_HEAD, head)
        return key

    def read_key(self, typed_key):
        """The next character for DOS console input: an extended key gives 00h, then its scan code."""
        if self.extended_scan_code is not None:
            key, self.extended_scan_code = self.extended_scan_code, None
            return key
        key = self.take_key()
        key = typed_key if key is None else key
        if key & 0xFF == 0:
            self.extended_scan_code = key >> 8
        return key & 0xFF

    def _disk(self):
        """A BIOS disk call that answers in the flags of its frame, as the BIOS returns with RETF 2."""
        call = self.record("disk")
        frame_flags = (call.registers["ss"], (call.registers["esp"] + 4) & 0xFFFF)
        self.pc.set_word(*frame_flags, (self.pc.word(*frame_flags) & ~CF) | self.disk_result_flags)

    # Video: the cursor of page 0, with the registers a real BIOS leaves changed on function 03h.
    def _video(self):
        call = self.record("video")
        registers = call.registers
        ah, page = registers["eax"] >> 8 & 0xFF, registers["ebx"] >> 8 & 0xFF
        if page != 0:
            raise AssertionError(f"video function {ah:02X}h for page {page}, not page 0")
        if ah == 0x03:
            row, column = self.cursor
            self.pc.set_registers(eax=registers["eax"] & 0xFFFF0000, ecx=(registers["ecx"] & 0xFFFF0000) | 0x0607,
                                  edx=(registers["edx"] & 0xFFFF0000) | row << 8 | column)
        elif ah == 0x02:
            self.cursor = (registers["edx"] >> 8 & 0xFF, registers["edx"] & 0xFF)
        else:
            raise AssertionError(f"video function {ah:02X}h is not expected from the handlers")

    # DOS.
    @property
    def in_dos(self):
        return self.pc.byte(DOS_SEGMENT, IN_DOS_OFFSET)

    def set_dos_busy(self, in_dos=0, critical_error=0):
        self.pc.set_byte(DOS_SEGMENT, IN_DOS_OFFSET, in_dos)
        self.pc.set_byte(DOS_SEGMENT, CRITICAL_ERROR_OFFSET, critical_error)

    def _dos(self):
        call = self.record("dos")
        registers = call.registers
        if call.ah == 0x34:
            self.pc.set_registers(es=DOS_SEGMENT, ebx=(registers["ebx"] & 0xFFFF0000) | IN_DOS_OFFSET)
        elif call.ah == 0x50:
            self.current_psp = registers["ebx"] & 0xFFFF
        elif call.ah == 0x51:
            self.pc.set_registers(ebx=(registers["ebx"] & 0xFFFF0000) | self.current_psp)
        elif call.ah == 0x31:
            self._end_program()
        elif call.ah == 0x59:
            self.pc.set_registers(**{name: (registers[name] & 0xFFFF0000) | value if name != "es" else value
                                     for name, value in self.extended_error.items()})
        elif call.ah == 0x5D and registers["eax"] & 0xFF == 0x0A:
            words = self.pc.read(registers["ds"], registers["edx"] & 0xFFFF, 22)
            self.restored_error = [int.from_bytes(words[i:i + 2], "little") for i in range(0, 22, 2)]
        elif call.ah in CONSOLE_INPUT:
            yield from self._console_input(call)

    def _console_input(self, call):
        """Waits on DOS's own stack with InDOS raised and interrupts enabled, as MS-DOS does, while the planned
        interrupts arrive; then reads the first key of the BIOS buffer, or the typed key if there is none."""
        wait = self.console_waits.pop(0) if self.console_waits else ConsoleWait()
        registers = call.registers
        self.pc.set_byte(DOS_SEGMENT, IN_DOS_OFFSET, self.in_dos + 1)
        self.pc.set_registers(ss=DOS_SEGMENT, esp=DOS_STACK_TOP, eflags=registers["eflags"] | IF)
        yield from hardware_interrupts(self.pc, wait.arrivals)
        key = self.read_key(wait.typed_key)
        self.pc.set_byte(DOS_SEGMENT, IN_DOS_OFFSET, self.in_dos - 1)
        self.pc.set_registers(ss=registers["ss"], esp=registers["esp"], eflags=registers["eflags"])
        self.cursor = (self.cursor[0], self.cursor[1] + 3)  # the echo of what was typed moves the cursor
        if call.ah == 0x0A:
            self._write_line(registers, wait.line)
        else:
            self.pc.set_registers(eax=(registers["eax"] & 0xFFFFFF00) | key & 0xFF)
        # The flags that DOS hands back are its own: a set carry marks them apart from the caller's.
        frame_flags = (registers["ss"], (registers["esp"] + 4) & 0xFFFF)
        self.returned_flags = self.pc.word(*frame_flags) | CF
        self.pc.set_word(*frame_flags, self.returned_flags)

    def _write_line(self, registers, line):
        buffer = (registers["ds"], registers["edx"] & 0xFFFF)
        room = self.pc.byte(*buffer)
        line = line[:max(room - 1, 0)]
        self.pc.write(buffer[0], buffer[1] + 1, bytes([len(line)]) + line + b"\r")

