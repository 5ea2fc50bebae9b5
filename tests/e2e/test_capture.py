"""test_capture.py — CAPTURE.COM in DOSBox: a sample TSR run, found, written to a slot file and released by the swap store's own code."""

import re
import struct
from dataclasses import dataclass

import pytest
from memory_chain import Block

VECTOR_TABLE_BYTES = 1024
KEYBOARD_VECTOR = 0x09
RECORD = struct.Struct("<H16s")   # header segment, then the 16 bytes of the memory control block header
REPORT = re.compile(r"image segment (?P<image>[0-9A-F]{4})h\r\n"
                    r"end segment (?P<end>[0-9A-F]{4})h\r\n"
                    r"paragraphs (?P<paragraphs>\d+)\r\n"
                    r"slot file length (?P<length>\d+)\r\n$")


def read_chain(path):
    """The blocks CAPTURE.COM recorded, checked to form one unbroken chain that ends with 'Z'."""
    data = path.read_bytes()
    blocks = []
    for offset in range(0, len(data), RECORD.size):
        segment, header = RECORD.unpack_from(data, offset)
        blocks.append(Block(segment, chr(header[0]), header[1] | header[2] << 8, header[3] | header[4] << 8))
    assert blocks and blocks[-1].type == "Z" and all(block.type == "M" for block in blocks[:-1]), blocks
    assert all(block.end == after.header for block, after in zip(blocks, blocks[1:])), blocks
    return blocks


def allocation(chain):
    """The chain as DOS treats it: neighbouring free blocks are one free block (DOS joins them when it next
    allocates), and the type of a header only says whether another follows."""
    merged = []
    for block in chain:
        if merged and block.owner == 0 and merged[-1][1] == 0:
            header, _, _ = merged.pop()
            merged.append((header, 0, block.end - header - 1))
        else:
            merged.append((block.header, block.owner, block.size))
    return merged


def vector(table, number):
    offset, segment = struct.unpack_from("<HH", table, 4 * number)
    return segment, offset


@dataclass(frozen=True)
class Sample:
    program: str
    blocks: tuple     # the blocks it leaves resident, lowest first


SAMPLES = [
    pytest.param(Sample("ASCIITAB.COM", ("main",)), id="ASCIITAB-frees-its-environment"),
    pytest.param(Sample("NOTEPAD.COM", ("environment", "main", "extra")), id="NOTEPAD-extra-block-above"),
]


@pytest.mark.parametrize("sample", SAMPLES)
def test_capture_writes_the_image_to_the_slot_and_leaves_chain_and_vectors_as_before(dosbox, drive, sample):
    if not (drive / sample.program).exists():
        pytest.fail(f"{sample.program} is not in the build: build the samples first", pytrace=False)

    [result] = dosbox.run([f"CAPTURE {sample.program}"])

    assert result.code == 0, result.output
    report = REPORT.search(result.output)
    assert report, result.output
    image, end = int(report["image"], 16), int(report["end"], 16)
    paragraphs, length = int(report["paragraphs"]), int(report["length"])
    before, resident, after = (read_chain(drive / f"CHAIN{k}.BIN") for k in range(3))
    vectors_before, vectors_after = ((drive / f"VECTORS{k}.BIN").read_bytes() for k in (0, 2))
    image_bytes = (drive / "IMAGE.BIN").read_bytes()
    slot = (drive / "SLOT.BIN").read_bytes()

    # The numbers agree with each other and with the files.
    assert paragraphs == end - image
    assert length == VECTOR_TABLE_BYTES + 16 * paragraphs == len(slot)
    assert len(image_bytes) == 16 * paragraphs

    # The image is exactly the blocks the program left, as the resident chain shows them.
    left = [block for block in resident if block.owner != 0 and
            (block.header, block.owner, block.size) not in allocation(before)]
    assert len(left) == len(sample.blocks), left
    roles = dict(zip(sample.blocks, left))
    main = roles["main"]
    assert main.is_main_block and all(block.owner == main.owner for block in left), left
    if "environment" in roles:
        assert not roles["environment"].is_main_block
    assert (image, end) == (left[0].header, left[-1].end)
    resident_headers = {block.header: block for block in resident}
    inside = [resident_headers[header] for header in resident_headers if image <= header < end]
    assert left == inside, "no other block lies between the program's blocks"
    psp = 16 * (main.owner - image)
    assert image_bytes[:1] == b"M" and image_bytes[psp:psp + 2] == b"\xCD\x20", "header first, a PSP in the main block"

    # The slot holds the program's vector table, then its image byte for byte.
    captured_vectors = slot[:VECTOR_TABLE_BYTES]
    hook_segment, hook_offset = vector(captured_vectors, KEYBOARD_VECTOR)
    assert image <= hook_segment + (hook_offset >> 4) < end, "INT 09h points into the captured image"
    assert vector(captured_vectors, KEYBOARD_VECTOR) != vector(vectors_before, KEYBOARD_VECTOR)
    assert slot[VECTOR_TABLE_BYTES:] == image_bytes

    # Released and unhooked: memory and vectors are as they were before the run.
    assert allocation(after) == allocation(before)
    assert vectors_after == vectors_before
