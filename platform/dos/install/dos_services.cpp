// dos_services.cpp — the DOS services (INT 21h) that only the install uses, for real-mode DOS.
#include "platform/dos/interrupt.h"
#include "platform/platform.h"

// An existing file of that name is cut to length 0. Value is the open handle, or the error code
// when Failed is set.
DosResult DosCreate(const char* path, uint16_t attribute) {
    Registers registers = RegistersWithAx(0x3C00);
    registers.DX = NearOffset(path);
    registers.CX = attribute;
    return CallDos(registers);
}

DosResult DosDelete(const char* path) {
    Registers registers = RegistersWithAx(0x4100);
    registers.DX = NearOffset(path);
    return CallDos(registers);
}

uint16_t DosVersion() {
    Registers registers = RegistersWithAx(0x3000);
    uint16_t version = CallDos(registers).Value;
    // DOS gives the major number in AL and the minor in AH; swapping them lets versions be
    // compared as numbers. DOS 6.22 answers 1606h, which becomes 0616h.
    return static_cast<uint16_t>((version << 8) | (version >> 8));
}

uint8_t DosCurrentDrive() {
    Registers registers = RegistersWithAx(0x1900);
    // 0 stands for A:, 1 for B: and so on.
    return static_cast<uint8_t>(CallDos(registers).Value);
}

uint8_t DosInputStatus() {
    Registers registers = RegistersWithAx(0x0B00);
    // FFh when a character is waiting, 0 when none is.
    return static_cast<uint8_t>(CallDos(registers).Value);
}

// DOS takes the parameter block at ES:BX, and RegistersWithAx has already set ES to our own
// segment. The call comes back only after the child has ended, or at once on failure.
DosResult DosExecute(const char* path, const ExecParameterBlock* parameters) {
    Registers registers = RegistersWithAx(0x4B00);
    registers.DX = NearOffset(path);
    registers.BX = NearOffset(parameters);
    return CallDos(registers);
}

DosResult DosFreeMemory(uint16_t segment) {
    Registers registers = RegistersWithAx(0x4900);
    // Replaces our own segment in ES, since DOS takes the block to free there; it must be a
    // segment that DOS handed out.
    registers.ES = segment;
    return CallDos(registers);
}

FarPointer DosListOfLists() {
    Registers registers = RegistersWithAx(0x5200);
    CallDos(registers);
    // The answer comes in ES:BX, not AX, so it is read from the register block and the DosResult
    // is ignored.
    return FarPointer{registers.BX, registers.ES};
}

// On failure Value holds an error code, not a segment, so Failed must be tested first. The size of
// the largest free block, which DOS then leaves in BX, is not passed on.
DosResult DosAllocateMemory(uint16_t paragraphs) {
    Registers registers = RegistersWithAx(0x4800);
    registers.BX = paragraphs;
    return CallDos(registers);
}

uint16_t DosAllocationStrategy() {
    Registers registers = RegistersWithAx(0x5800);
    return CallDos(registers).Value;
}

DosResult DosSetAllocationStrategy(uint16_t strategy) {
    Registers registers = RegistersWithAx(0x5801);
    registers.BX = strategy;
    return CallDos(registers);
}

DosResult DosUpperMemoryLink() {
    Registers registers = RegistersWithAx(0x5802);
    DosResult result = CallDos(registers);
    // Only AL carries the link state. AH is cleared because RestoreAllocation later hands the
    // saved value back as a full word in BX.
    return DosResult{result.Failed, static_cast<uint8_t>(result.Value)};
}

DosResult DosSetUpperMemoryLink(uint16_t linked) {
    Registers registers = RegistersWithAx(0x5803);
    registers.BX = linked;
    return CallDos(registers);
}

// DOS charges memory and file handles to the current PSP, so calls made after this one act for
// that program.
void DosSetCurrentPsp(uint16_t psp) {
    Registers registers = RegistersWithAx(0x5000);
    registers.BX = psp;
    CallDos(registers);
}

void DosTerminate(uint8_t returnCode) {
    Registers registers = RegistersWithAx(static_cast<uint16_t>(0x4C00 | returnCode));
    CallDos(registers);
    __builtin_unreachable();
}

void DosKeepResident(uint8_t returnCode, uint16_t paragraphs) {
    Registers registers = RegistersWithAx(static_cast<uint16_t>(0x3100 | returnCode));
    // The count starts at the PSP, not at the code behind it.
    registers.DX = paragraphs;
    CallDos(registers);
    __builtin_unreachable();
}

MultiplexAnswer MultiplexQuery(uint8_t function, uint8_t value) {
    // Function 43h with value 10h makes AX = 4310h. BX and CX go in as 0 from the cleared register
    // block.
    Registers registers = RegistersWithAx(static_cast<uint16_t>((function << 8) | value));
    CallInterrupt(0x2F, registers);
    return MultiplexAnswer{static_cast<uint8_t>(registers.AX), registers.BX, registers.CX};
}
