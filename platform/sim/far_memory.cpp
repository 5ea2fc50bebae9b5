// far_memory.cpp — far memory, ports and the interrupt flag of the simulated PC, VGA planes included.
#include "platform/platform.h"
#include "platform/sim/log.h"

namespace sim {

namespace {

// Gives the program its view of real-mode memory, ports and interrupts. Byte access funnels
// through FarByte and SetFarByte, which send the window at A0000h to the four VGA planes and all
// other addresses to the flat Memory. OutPort sets the registers that steer this routing, so the
// order of port writes and memory accesses decides which plane is touched. Ports, interrupt
// switches and CopyFarToFar are logged; peeks, pokes and the other copies are not.
constexpr uint32_t PlaneWindowStart = 0xA0000;
constexpr uint32_t PlaneWindowEnd = 0xB0000;

bool Chained() {
    return (Pc().SequencerMemoryMode & Chain4) != 0;
}

}  // namespace

Call& Record(CallKind kind, uint8_t number, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t ds,
             uint16_t es) {
    // The returned reference lets a caller add FilePosition to the entry. Use it at once, before
    // another call is recorded.
    Pc().Calls.push_back(Call{kind, number, ax, bx, cx, dx, ds, es, 0});
    return Pc().Calls.back();
}

uint8_t FarByte(uint16_t segment, uint16_t offset) {
    uint32_t address = Linear(segment, offset);
    if (address >= PlaneWindowStart && address < PlaneWindowEnd) {
        uint32_t at = address - PlaneWindowStart;
        // In chained mode the low two address bits pick the plane: window offset 5 is byte 1 of
        // plane 1. Unchained, ReadMapSelect picks the plane and the offset is used whole.
        if (Chained()) {
            return Pc().Planes[at & 3][at >> 2];
        }
        return Pc().Planes[Pc().ReadMapSelect & 3][at];
    }
    return Pc().Memory[address];
}

void SetFarByte(uint16_t segment, uint16_t offset, uint8_t value) {
    uint32_t address = Linear(segment, offset);
    if (address >= PlaneWindowStart && address < PlaneWindowEnd) {
        uint32_t at = address - PlaneWindowStart;
        if (Chained()) {
            // The map mask applies in chained mode too, so a write to a masked plane is dropped.
            if (Pc().MapMask & (1 << (at & 3))) {
                Pc().Planes[at & 3][at >> 2] = value;
            }
            return;
        }
        // One unchained write reaches each plane whose mask bit is set; a mask of 5 stores the
        // byte in planes 0 and 2.
        for (int plane = 0; plane < 4; ++plane) {
            if (Pc().MapMask & (1 << plane)) {
                Pc().Planes[plane][address - PlaneWindowStart] = value;
            }
        }
        return;
    }
    Pc().Memory[address] = value;
}

}  // namespace sim

using sim::FarByte;
using sim::SetFarByte;

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
    return FarByte(segment, offset);
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    // The second offset wraps within the segment, so the word at FFFFh takes its high byte from
    // offset 0. PokeWord matches this.
    return static_cast<uint16_t>(FarByte(segment, offset) | (FarByte(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    SetFarByte(segment, offset, value);
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    SetFarByte(segment, offset, static_cast<uint8_t>(value));
    SetFarByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void CopyFromFar(void* destination, uint16_t segment, uint16_t offset, uint16_t length) {
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (uint16_t i = 0; i < length; ++i) {
        target[i] = FarByte(segment, static_cast<uint16_t>(offset + i));
    }
}

void CopyToFar(uint16_t segment, uint16_t offset, const void* source, uint16_t length) {
    const uint8_t* from = static_cast<const uint8_t*>(source);
    for (uint16_t i = 0; i < length; ++i) {
        SetFarByte(segment, static_cast<uint16_t>(offset + i), from[i]);
    }
}

void CopyFarToFar(uint16_t toSegment, uint16_t fromSegment, uint16_t length) {
    sim::Record(sim::CallKind::FarCopy, 0, 0, 0, length, 0, fromSegment, toSegment);
    // Copies upward one byte at a time from offset 0 in both segments. Overlapping blocks
    // therefore survive a move to lower memory, while a move up rereads bytes already overwritten.
    for (uint16_t i = 0; i < length; ++i) {
        sim::SetFarByte(toSegment, i, sim::FarByte(fromSegment, i));
    }
}

namespace {

// Rotates the sum left by one bit and adds the word, modulo 65536, so the order of words matters.
// From 8001h with word 2, the rotation gives 3 and the result is 5.
uint16_t NextCheck(uint16_t check, uint16_t word) {
    return static_cast<uint16_t>(((check << 1) | (check >> 15)) + word);
}

}  // namespace

uint16_t ChecksumFar(uint16_t check, uint16_t segment, uint16_t offset, uint16_t length) {
    // Takes whole words only: with length 5 the words at 0 and 2 count and the last byte does not.
    // ChecksumNear must keep the same rule and byte order for the two sums to agree.
    for (uint16_t i = 0; i + 1 < length; i = static_cast<uint16_t>(i + 2)) {
        check = NextCheck(check, PeekWord(segment, static_cast<uint16_t>(offset + i)));
    }
    return check;
}

// Our own data lies in host memory, outside the simulated megabyte.
uint16_t ChecksumNear(uint16_t check, const void* data, uint16_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (uint16_t i = 0; i + 1 < length; i = static_cast<uint16_t>(i + 2)) {
        check = NextCheck(check, static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return check;
}

void Trace(const char* text) {
    sim::Pc().TraceLines.push_back(text);
}

uint16_t DataSegment() {
    return ProgramPsp;
}

uint16_t NearOffset(const void* pointer) {
    // Keeps the low 16 bits of a host address. It can identify a buffer in the log but does not
    // locate it in simulated memory.
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

void DisableInterrupts() {
    sim::Record(sim::CallKind::DisableInterrupts, 0, 0);
    sim::Pc().InterruptsEnabled = false;
}

void EnableInterrupts() {
    sim::Record(sim::CallKind::EnableInterrupts, 0, 0);
    sim::Pc().InterruptsEnabled = true;
}

uint8_t InPort(uint16_t port) {
    sim::Record(sim::CallKind::PortIn, 0, 0, 0, 0, port);
    return 0;
}

void OutPort(uint16_t port, uint8_t value) {
    sim::Record(sim::CallKind::PortOut, 0, value, 0, 0, port);
    sim::Machine& pc = sim::Pc();
    // An index port selects a register and the data port next to it fills it, so the index must be
    // written first. Writing 2 to 3C4h and then 5 to 3C5h sets MapMask to 5. Other ports and
    // indexes leave the memory routing unchanged.
    switch (port) {
        case 0x3CE:
            pc.GraphicsIndex = value;
            break;
        case 0x3CF:
            if (pc.GraphicsIndex == 4)
                pc.ReadMapSelect = value & 3;
            break;
        case 0x3C4:
            pc.SequencerIndex = value;
            break;
        case 0x3C5:
            if (pc.SequencerIndex == 2)
                pc.MapMask = value & 0x0F;
            if (pc.SequencerIndex == 4)
                pc.SequencerMemoryMode = value;
            break;
        default:
            break;
    }
}
