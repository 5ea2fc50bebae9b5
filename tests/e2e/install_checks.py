"""install_checks.py — what the install tests read back from a DOS session: lines, errors, the memory chain, the vectors, the resident state, PAGEDOCK's symbols."""

import struct
from dataclasses import dataclass

from conftest import pagedock_elf
from elf_symbols import symbol_size, symbol_values
from memory_chain import BLOCK_RECORD, read_chain

VECTOR_TABLE_BYTES = 1024
HOOKS = {0x09: "KeyboardHandler", 0x13: "DiskHandler", 0x1C: "TimerTickHandler", 0x21: "DosHandler",
         0x2F: "MultiplexHandler"}
SAMPLE_LIST = "SAMPLES.LST"
SAMPLES = ("ASCIITAB", "NOTEPAD")
MAXIMUM_PROGRAMS = 24
# The harness sets its return-code variables after the first command of a batch, so every program started
# later gets an environment block one paragraph longer. Each batch that compares memory starts with this line.
SETTLE = "ECHO settle"

ERRORS = {
    "C0000": "program not found (path and file extension correct?)",
    "C0002": "no programs were loaded",
    "C0005": "can't install",
    "C0006": "can't open program name list",
    "C0008": "program did not stay resident",
    "C0009": "already installed",
}


def error(code):
    return f"PAGEDOCK : error {code}: {ERRORS[code]}"


def installed(sample):
    return f"{sample} installed, Ctrl+Shift+{sample[0]} to pop up"


def text_lines(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def write_list(drive, name, entries):
    (drive / name).write_bytes(text_lines(entries))


def elf_symbols(session=None):
    """The values of the symbols of the ELF file of the PAGEDOCK.COM that the session runs, by name."""
    return symbol_values(pagedock_elf(session))


def pagedock_symbols(session=None):
    """The values the linker gave the block size, the resident tail and the five handlers of the PAGEDOCK.COM the
    session runs."""
    wanted = {"ResidentBlockParagraphs", "ResidentTail", *HOOKS.values()}
    symbols = {name: value for name, value in elf_symbols(session).items() if name in wanted}
    assert set(symbols) == wanted, f"{pagedock_elf(session)} lacks {wanted - set(symbols)}"
    return symbols


def program_entry_bytes(session=None):
    """The size of one program table entry: the table's size in the ELF file over its 24 entries."""
    return symbol_size(pagedock_elf(session), "ProgramTable") // MAXIMUM_PROGRAMS


def kept_paragraphs(symbols, programs, session=None):
    """The paragraphs that an install in conventional memory with the paging file keeps: the resident part up to
    the end of the program table's first entries, one for each captured program."""
    return -(-(symbols["ResidentTail"] + programs * program_entry_bytes(session)) // 16)


@dataclass(frozen=True)
class MemoryState:
    chain: tuple
    vectors: bytes

    def psp(self, name):
        """The PSP of the program whose main block carries the name; exactly one must."""
        owners = [block.owner for block in self.chain if block.is_main_block and block.name == name]
        assert len(owners) == 1, f"{len(owners)} main blocks named {name}: {self.chain}"
        return owners[0]

    def blocks_of(self, psp):
        return [block for block in self.chain if block.owner == psp]

    def allocated(self, *, without=()):
        return [block for block in self.chain if block.owner != 0 and block.owner not in without]

    def is_free(self, segment):
        """Whether the paragraph lies inside a block that nobody owns."""
        return any(block.owner == 0 and block.header < segment < block.end for block in self.chain)

    def without_owners(self, owners):
        """The same state with the blocks of these owners left out of the chain."""
        return MemoryState(tuple(block for block in self.chain if block.owner not in owners), self.vectors)


def memstate(name):
    return f"MEMSTATE {name}.MCB {name}.VEC"


def read_state(drive, name):
    """The chain and vector table MEMSTATE.COM recorded, checked to be one unbroken chain that ends with 'Z'."""
    data = (drive / f"{name}.MCB").read_bytes()
    assert data and len(data) % BLOCK_RECORD.size == 0, f"{name}.MCB has {len(data)} bytes"
    chain = read_chain(data)
    assert chain[-1].type == "Z" and all(block.type == "M" for block in chain[:-1]), chain
    assert all(block.end == after.header for block, after in zip(chain, chain[1:])), chain
    vectors = (drive / f"{name}.VEC").read_bytes()
    assert len(vectors) == VECTOR_TABLE_BYTES
    return MemoryState(tuple(chain), vectors)


def vector(table, number):
    offset, segment = struct.unpack_from("<HH", table, 4 * number)
    return segment, offset


def changed_vectors(before, after):
    """The vectors (segment, offset) of the table after that differ from the table before."""
    return {number: vector(after, number) for number in range(256) if vector(before, number) != vector(after, number)}


SCREEN_AREA_BYTES = 20480
SWAP_EXTRA_PARAGRAPHS = 65


def paging_file_length(paragraphs):
    """20480 for the screen area, a slot per captured program, and the scratch slot sized by the largest."""
    return (SCREEN_AREA_BYTES + sum(VECTOR_TABLE_BYTES + 16 * p for p in paragraphs) +
            VECTOR_TABLE_BYTES + 16 * (max(paragraphs) + SWAP_EXTRA_PARAGRAPHS))
