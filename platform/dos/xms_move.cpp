// xms_move.cpp — the one extended memory call that the resident program makes: a move through the driver's entry.
#include "platform/platform.h"

namespace {

// The block of function 0Bh. A handle of 0 names conventional memory: its offset is then a far address, offset
// word first.
struct XmsMoveBlock {
    uint32_t Length;
    uint16_t SourceHandle;
    uint32_t SourceOffset;
    uint16_t DestinationHandle;
    uint32_t DestinationOffset;
} __attribute__((packed));

}  // namespace

// The driver takes the block at DS:SI and answers AX = 1 on success, else AX = 0 with the error in BL.
EXTENDED_PART __attribute__((noinline)) bool XmsMoveFar(bool toBlock, uint16_t handle, uint32_t blockOffset,
                                                        uint16_t segment, uint16_t offset, uint16_t length) {
    uint32_t memory = (static_cast<uint32_t>(segment) << 16) | offset;
    XmsMoveBlock move;
    move.Length = length;
    move.SourceHandle = toBlock ? 0 : handle;
    move.SourceOffset = toBlock ? memory : blockOffset;
    move.DestinationHandle = toBlock ? handle : 0;
    move.DestinationOffset = toBlock ? blockOffset : memory;
    uint16_t status;
    asm volatile("movb $0x0B, %%ah\n\tlcallw *%[entry]"
                 : "=a"(status)
                 : "S"(&move), [entry] "m"(XmsEntry)
                 : "ebx", "ecx", "edx", "memory", "cc");
    return status == 1;
}

EXTENDED_PART bool XmsMoveNear(bool toBlock, uint16_t handle, uint32_t blockOffset, void* data, uint16_t length) {
    return XmsMoveFar(toBlock, handle, blockOffset, DataSegment(), NearOffset(data), length);
}
