// dos_services.cpp — the DOS services (INT 21h) and the multiplex call that the resident program uses, for real-mode
// DOS.
#include "platform/dos/inline_interrupt.h"
#include "platform/platform.h"

namespace {

// AX in the low half, the flags in the high half: a structure would come back through memory.
uint32_t DosCall(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t ds) {
    // Every register but AX and the flags is dropped here, so a service that also answers in DX
    // cannot go through this routine.
    InterruptResult result = Interrupt<0x21>(ax, bx, cx, dx, ds);
    return (static_cast<uint32_t>(result.Flags) << 16) | result.AX;
}

DosResult Dos(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t ds) {
    uint32_t result = DosCall(ax, bx, cx, dx, ds);
    // A failed open with AX = 0002h comes back with 0002h in the low half and the carry flag in
    // bit 16, so the shift must come before the mask.
    return DosResult{((result >> 16) & CarryFlagBit) != 0, static_cast<uint16_t>(result)};
}

}  // namespace

DosResult DosWrite(uint16_t handle, const void* data, uint16_t length) {
    return DosWriteFar(handle, DataSegment(), NearOffset(data), length);
}

// DOS reports a full disk with carry clear and a Value below length, so Failed alone does not
// prove that everything was written. A length of 0 sets the file's size to the current position.
DosResult DosWriteFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    return Dos(0x4000, handle, length, offset, segment);
}

DosResult DosRead(uint16_t handle, void* data, uint16_t length) {
    return DosReadFar(handle, DataSegment(), NearOffset(data), length);
}

// Reading at the end of the file is no failure: Value is then less than length, or 0.
DosResult DosReadFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    return Dos(0x3F00, handle, length, offset, segment);
}

// The mode goes into AL: ReadWriteAccess with NotInherited makes AX = 3D82h.
DosResult DosOpen(const char* path, uint8_t accessMode) {
    return Dos(static_cast<uint16_t>(0x3D00 | accessMode), 0, 0, NearOffset(path), DataSegment());
}

DosResult DosClose(uint16_t handle) {
    return Dos(0x3E00, handle, 0, 0, DataSegment());
}

SeekResult DosSeek(uint16_t handle, SeekMethod method, uint32_t offset) {
    // Issued directly because the position needs DX, which Dos drops. The offset is split over
    // CX:DX: 00012345h goes in as CX = 0001h, DX = 2345h.
    InterruptResult result =
        Interrupt<0x21>(static_cast<uint16_t>(0x4200 | method), handle, static_cast<uint16_t>(offset >> 16),
                        static_cast<uint16_t>(offset), DataSegment());
    return SeekResult{(result.Flags & CarryFlagBit) != 0, (static_cast<uint32_t>(result.DX) << 16) | result.AX};
}

uint8_t Multiplex(uint8_t function, uint8_t value) {
    return static_cast<uint8_t>(
        Interrupt<0x2F>(static_cast<uint16_t>((function << 8) | value), 0, 0, 0, DataSegment()).AX);
}
