// dos_services.cpp — the DOS services (INT 21h) that Pagedock uses, for real-mode DOS.
#include "platform/dos/interrupt.h"
#include "platform/platform.h"

namespace {

DosResult Issue(Registers& registers) {
    CallInterrupt<0x21>(registers);
    return DosResult{(registers.Flags & CarryFlag) != 0, registers.AX};
}

DosResult Transfer(uint8_t function, uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    Registers registers = RegistersWithAx(static_cast<uint16_t>(function << 8));
    registers.BX = handle;
    registers.CX = length;
    registers.DS = segment;
    registers.DX = offset;
    return Issue(registers);
}

DosResult PathCall(uint16_t ax, const char* path, uint16_t cx) {
    Registers registers = RegistersWithAx(ax);
    registers.DX = NearOffset(path);
    registers.CX = cx;
    return Issue(registers);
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

DosResult DosCreate(const char* path, uint16_t attribute) {
    return PathCall(0x3C00, path, attribute);
}

DosResult DosOpen(const char* path, uint8_t accessMode) {
    return PathCall(static_cast<uint16_t>(0x3D00 | accessMode), path, 0);
}

DosResult DosClose(uint16_t handle) {
    Registers registers = RegistersWithAx(0x3E00);
    registers.BX = handle;
    return Issue(registers);
}

SeekResult DosSeek(uint16_t handle, SeekMethod method, uint32_t offset) {
    Registers registers = RegistersWithAx(static_cast<uint16_t>(0x4200 | method));
    registers.BX = handle;
    registers.CX = static_cast<uint16_t>(offset >> 16);
    registers.DX = static_cast<uint16_t>(offset);
    DosResult result = Issue(registers);
    return SeekResult{result.Failed, (static_cast<uint32_t>(registers.DX) << 16) | registers.AX};
}

uint8_t DosCurrentDrive() {
    Registers registers = RegistersWithAx(0x1900);
    return static_cast<uint8_t>(Issue(registers).Value);
}

uint8_t DosInputStatus() {
    Registers registers = RegistersWithAx(0x0B00);
    return static_cast<uint8_t>(Issue(registers).Value);
}

DosResult DosExecute(const char* path, const ExecParameterBlock* parameters) {
    Registers registers = RegistersWithAx(0x4B00);
    registers.DX = NearOffset(path);
    registers.BX = NearOffset(parameters);
    return Issue(registers);
}

DosResult DosFreeMemory(uint16_t segment) {
    Registers registers = RegistersWithAx(0x4900);
    registers.ES = segment;
    return Issue(registers);
}

FarPointer DosListOfLists() {
    Registers registers = RegistersWithAx(0x5200);
    Issue(registers);
    return FarPointer{registers.BX, registers.ES};
}

void DosTerminate(uint8_t returnCode) {
    Registers registers = RegistersWithAx(static_cast<uint16_t>(0x4C00 | returnCode));
    Issue(registers);
    __builtin_unreachable();
}

void DosKeepResident(uint8_t returnCode, uint16_t paragraphs) {
    Registers registers = RegistersWithAx(static_cast<uint16_t>(0x3100 | returnCode));
    registers.DX = paragraphs;
    Issue(registers);
    __builtin_unreachable();
}
