// dos_services.cpp — the DOS services (INT 21h) that the resident program uses, for real-mode DOS.
#include "platform/dos/interrupt.h"
#include "platform/platform.h"

namespace {

DosResult Transfer(uint8_t function, uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    Registers registers = RegistersWithAx(static_cast<uint16_t>(function << 8));
    registers.BX = handle;
    registers.CX = length;
    registers.DS = segment;
    registers.DX = offset;
    return CallDos(registers);
}

}  // namespace

DosResult DosWrite(uint16_t handle, const void* data, uint16_t length) {
    return Transfer(0x40, handle, DataSegment(), NearOffset(data), length);
}

DosResult DosWriteFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    return Transfer(0x40, handle, segment, offset, length);
}

DosResult DosRead(uint16_t handle, void* data, uint16_t length) {
    return Transfer(0x3F, handle, DataSegment(), NearOffset(data), length);
}

DosResult DosReadFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    return Transfer(0x3F, handle, segment, offset, length);
}

DosResult DosOpen(const char* path, uint8_t accessMode) {
    Registers registers = RegistersWithAx(static_cast<uint16_t>(0x3D00 | accessMode));
    registers.DX = NearOffset(path);
    return CallDos(registers);
}

DosResult DosClose(uint16_t handle) {
    Registers registers = RegistersWithAx(0x3E00);
    registers.BX = handle;
    return CallDos(registers);
}

SeekResult DosSeek(uint16_t handle, SeekMethod method, uint32_t offset) {
    Registers registers = RegistersWithAx(static_cast<uint16_t>(0x4200 | method));
    registers.BX = handle;
    registers.CX = static_cast<uint16_t>(offset >> 16);
    registers.DX = static_cast<uint16_t>(offset);
    DosResult result = CallDos(registers);
    return SeekResult{result.Failed, (static_cast<uint32_t>(registers.DX) << 16) | registers.AX};
}
