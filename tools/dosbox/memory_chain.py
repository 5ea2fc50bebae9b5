"""memory_chain.py — reads what MEMSTATE.COM and BLKDUMP.COM record of DOS's memory, for the tests and the benchmark."""

import struct
from dataclasses import dataclass

BLOCK_RECORD = struct.Struct("<HcHH8s")   # header segment, type, owner, size, name bytes 8-15
UPPER_MEMORY = 0xA000


@dataclass(frozen=True)
class Block:
    header: int
    type: str
    owner: int
    size: int
    name: str = ""  # bytes 8-15 of a program's main block, up to the first NUL; "" for every other block

    @property
    def end(self):
        return self.header + self.size + 1

    @property
    def is_main_block(self):
        return self.owner == self.header + 1

    @property
    def bytes_with_header(self):
        return 16 * (self.size + 1)


def read_chain(data):
    """The blocks of a MEMSTATE chain file's bytes, in chain order."""
    chain = []
    for offset in range(0, len(data), BLOCK_RECORD.size):
        header, kind, owner, size, name_bytes = BLOCK_RECORD.unpack_from(data, offset)
        name_text = name_bytes.split(b"\0")[0].decode("ascii", "replace") if owner == header + 1 else ""
        chain.append(Block(header, kind.decode("latin-1"), owner, size, name_text))
    return tuple(chain)


def memory_of(chain, owner):
    """The bytes that the owner's blocks take, headers included: in conventional memory, and in upper memory."""
    blocks = [block for block in chain if block.owner == owner]
    conventional = sum(block.bytes_with_header for block in blocks if block.header < UPPER_MEMORY)
    return conventional, sum(block.bytes_with_header for block in blocks) - conventional


STACK_PAINT = 0xA5


def stack_used(block, bottom, top):
    """Bytes of the stack [bottom, top) in a BLKDUMP of Pagedock's block that no longer hold the paint that the
    install left below the top: the deepest use since."""
    untouched = next((offset for offset in range(bottom, top) if block[offset] != STACK_PAINT), top) - bottom
    return top - bottom - untouched
