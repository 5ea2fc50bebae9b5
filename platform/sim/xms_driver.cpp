// xms_driver.cpp — the simulated PC's extended memory driver: blocks by handle, moves checked as a driver checks them.
#include <algorithm>

#include "platform/platform.h"
#include "platform/sim/log.h"

// Simulates an extended memory driver for host tests: blocks are byte vectors kept by handle in
// the simulated PC, next to a count of free kilobytes. Allocating, resizing and freeing shift
// kilobytes between that count and the blocks. The calls go into the PC's log before their
// arguments are checked, so refused requests show there too. The two move functions share one
// range check and differ in how they reach conventional memory.
FarPointer XmsEntry;

namespace {

constexpr uint16_t FirstXmsHandle = 1;

sim::Call& RecordXms(uint8_t function, uint16_t handle) {
    return sim::Record(sim::CallKind::Xms, 0, static_cast<uint16_t>(function << 8), 0, 0, handle);
}

uint32_t KilobytesToBytes(uint16_t kilobytes) {
    return static_cast<uint32_t>(kilobytes) * 1024;
}

// The block's bytes from offset, or null when the handle is unknown or the range runs past the block's end.
uint8_t* BlockBytes(uint16_t handle, uint32_t offset, uint32_t length) {
    // Testing offset before subtracting keeps the unsigned difference from wrapping. In a
    // 1024-byte block, offset 1000 with length 24 passes and length 25 gives null.
    auto block = sim::Pc().XmsBlocks.find(handle);
    if (block == sim::Pc().XmsBlocks.end() || offset > block->second.size() || length > block->second.size() - offset) {
        return nullptr;
    }
    return block->second.data() + offset;
}

// Moves reuse fields of the log entry: BX is 1 for a move into the block, CX the length,
// FilePosition the offset in the block.
sim::Call& RecordMove(bool toBlock, uint16_t handle, uint32_t blockOffset, uint16_t length) {
    sim::Call& call = RecordXms(0x0B, handle);
    call.BX = toBlock ? 1 : 0;
    call.CX = length;
    call.FilePosition = blockOffset;
    return call;
}

}  // namespace

namespace sim {

void InstallXmsDriver(uint16_t kilobytes) {
    Pc().XmsInstalled = true;
    Pc().XmsFreeKilobytes = kilobytes;
    // EB 03 jumps over the three NOPs, to offset 0015h.
    WriteBytes(XmsDriverSegment, XmsDriverOffset, {0xEB, 0x03, 0x90, 0x90, 0x90});
}

}  // namespace sim

bool FindXmsDriver() {
    sim::Record(sim::CallKind::Interrupt, 0x2F, 0x4300);
    if (!sim::Pc().XmsInstalled) {
        return false;
    }
    // Logged only when the first query found a driver; without one, XmsEntry keeps its old value.
    sim::Record(sim::CallKind::Interrupt, 0x2F, 0x4310);
    XmsEntry = FarPointer{sim::XmsDriverOffset, sim::XmsDriverSegment};
    return true;
}

uint16_t XmsLargestFree() {
    RecordXms(0x08, 0);
    return sim::Pc().XmsFreeKilobytes;
}

DosResult XmsAllocate(uint16_t kilobytes) {
    // No handle exists yet, so DX of this entry carries the kilobytes asked for.
    RecordXms(0x09, kilobytes);
    sim::Machine& pc = sim::Pc();
    if (kilobytes > pc.XmsFreeKilobytes) {
        return DosResult{true, 0};
    }
    // Takes the lowest unused handle, so a freed one is given out again.
    uint16_t handle = FirstXmsHandle;
    while (pc.XmsBlocks.count(handle) != 0) {
        ++handle;
    }
    pc.XmsBlocks[handle].assign(KilobytesToBytes(kilobytes), 0);
    pc.XmsFreeKilobytes = static_cast<uint16_t>(pc.XmsFreeKilobytes - kilobytes);
    return DosResult{false, handle};
}

DosResult XmsFree(uint16_t handle) {
    RecordXms(0x0A, handle);
    sim::Machine& pc = sim::Pc();
    auto block = pc.XmsBlocks.find(handle);
    if (block == pc.XmsBlocks.end()) {
        return DosResult{true, 0};
    }
    // Exact, because block sizes are whole kilobytes.
    pc.XmsFreeKilobytes = static_cast<uint16_t>(pc.XmsFreeKilobytes + block->second.size() / 1024);
    pc.XmsBlocks.erase(block);
    return DosResult{false, 0};
}

DosResult XmsResize(uint16_t handle, uint16_t kilobytes) {
    RecordXms(0x0F, handle).BX = kilobytes;
    sim::Machine& pc = sim::Pc();
    auto block = pc.XmsBlocks.find(handle);
    if (block == pc.XmsBlocks.end()) {
        return DosResult{true, 0};
    }
    // The block's own size counts as available: with 64 KB held and 100 free, a resize to 96
    // leaves 68 free.
    uint32_t available = block->second.size() / 1024 + pc.XmsFreeKilobytes;
    if (kilobytes > available) {
        return DosResult{true, 0};
    }
    pc.XmsFreeKilobytes = static_cast<uint16_t>(available - kilobytes);
    // Keeps the leading bytes; growth is filled with zeros.
    block->second.resize(KilobytesToBytes(kilobytes));
    return DosResult{false, 0};
}

// Conventional memory is reached as the processor sees it, so that a move from A000h reads the selected plane.
bool XmsMoveFar(bool toBlock, uint16_t handle, uint32_t blockOffset, uint16_t segment, uint16_t offset,
                uint16_t length) {
    RecordMove(toBlock, handle, blockOffset, length).DS = segment;
    uint8_t* block = BlockBytes(handle, blockOffset, length);
    if ((length & 1) != 0 || block == nullptr) {
        return false;
    }
    for (uint16_t k = 0; k < length; ++k) {
        // The offset wraps within the segment, from FFFFh to 0000h.
        uint16_t at = static_cast<uint16_t>(offset + k);
        if (toBlock) {
            block[k] = sim::FarByte(segment, at);
        } else {
            sim::SetFarByte(segment, at, block[k]);
        }
    }
    return true;
}

bool XmsMoveNear(bool toBlock, uint16_t handle, uint32_t blockOffset, void* data, uint16_t length) {
    // A near pointer carries no segment, so the log gets the program's data segment.
    RecordMove(toBlock, handle, blockOffset, length).DS = DataSegment();
    uint8_t* block = BlockBytes(handle, blockOffset, length);
    if ((length & 1) != 0 || block == nullptr) {
        return false;
    }
    uint8_t* bytes = static_cast<uint8_t*>(data);
    std::copy(toBlock ? bytes : block, (toBlock ? bytes : block) + length, toBlock ? block : bytes);
    return true;
}
