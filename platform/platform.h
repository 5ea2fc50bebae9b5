// platform.h — the one interface through which Pagedock reaches DOS, the BIOS, I/O ports, the vector table and far
// memory.
#pragma once

#include <stdint.h>

// A real-mode far address.
struct FarPointer {
    uint16_t Offset;
    uint16_t Segment;
};

// The outcome of a DOS call: the carry flag and the value DOS returned in AX.
struct DosResult {
    bool Failed;
    uint16_t Value;
};

// The outcome of a DOS seek: the carry flag and the new position from DX:AX. Packed: as an 8-byte value the compiler
// would align it to 8 on the stack of every caller, which costs each of them a realigning prologue.
struct __attribute__((packed)) SeekResult {
    bool Failed;
    uint32_t Position;
};

// The DOS load-and-execute parameter block, exactly as function 4Bh reads it.
struct ExecParameterBlock {
    uint16_t EnvironmentSegment;
    FarPointer CommandTail;
    FarPointer FirstFcb;
    FarPointer SecondFcb;
} __attribute__((packed));

// The answer of the BIOS to a video state buffer size request (INT 10h AX=1C00h).
struct VideoStateSize {
    uint8_t Supported;  // AL: 1Ch when the function is supported
    uint16_t Blocks;    // BX: the buffer size in 64-byte blocks
};

enum SeekMethod : uint8_t { SeekFromStart = 0, SeekFromCurrent = 1, SeekFromEnd = 2 };

// Access codes of DOS function 3Dh.
constexpr uint8_t ReadWriteAccess = 2;
constexpr uint8_t NotInherited = 0x80;  // no program that this one runs gets a copy of the handle

// --- Far memory: every access outside the program's own data goes through these. ---
uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);
void CopyFromFar(void* destination, uint16_t segment, uint16_t offset, uint16_t length);
void CopyToFar(uint16_t segment, uint16_t offset, const void* source, uint16_t length);
// Copies length bytes from fromSegment:0000 to toSegment:0000.
void CopyFarToFar(uint16_t toSegment, uint16_t fromSegment, uint16_t length);
// Carries the check value check on over the words at segment:offset (length bytes, an even number): each word is
// added to the value rotated left by one, so that words in the wrong order change it too.
uint16_t ChecksumFar(uint16_t check, uint16_t segment, uint16_t offset, uint16_t length);
// The same over data of the program's own.
uint16_t ChecksumNear(uint16_t check, const void* data, uint16_t length);

// The program's own segment (code, data and stack) and the offset of a datum in it.
uint16_t DataSegment();
uint16_t NearOffset(const void* pointer);

// --- The debug channel: a short line of where the program is, for the tests of its traced twin; nothing else. ---
void Trace(const char* text);

// --- Processor and hardware. ---
void DisableInterrupts();
void EnableInterrupts();
uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);

// --- DOS services (INT 21h). ---
DosResult DosWrite(uint16_t handle, const void* data, uint16_t length);                      // 40h, DS = own
DosResult DosWriteFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length);  // 40h
DosResult DosRead(uint16_t handle, void* data, uint16_t length);                             // 3Fh, DS = own
DosResult DosReadFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length);   // 3Fh
DosResult DosCreate(const char* path, uint16_t attribute);                                   // 3Ch
DosResult DosDelete(const char* path);                                                       // 41h
DosResult DosOpen(const char* path, uint8_t accessMode);                                     // 3Dh
DosResult DosClose(uint16_t handle);                                                         // 3Eh
SeekResult DosSeek(uint16_t handle, SeekMethod method, uint32_t offset);                     // 42h
uint8_t DosCurrentDrive();                                                                   // 19h
uint16_t DosVersion();                                                                       // 30h: major << 8 | minor
uint8_t DosInputStatus();                                                                    // 0Bh
DosResult DosExecute(const char* path, const ExecParameterBlock* parameters);                // 4Bh, AL=0
DosResult DosFreeMemory(uint16_t segment);                                                   // 49h
FarPointer DosListOfLists();                                                                 // 52h
DosResult DosAllocateMemory(uint16_t paragraphs);                                            // 48h: the segment
uint16_t DosAllocationStrategy();                                                            // 5800h
DosResult DosSetAllocationStrategy(uint16_t strategy);                                       // 5801h
DosResult DosUpperMemoryLink();                                                              // 5802h: AL 1 linked
DosResult DosSetUpperMemoryLink(uint16_t linked);                                            // 5803h
void DosSetCurrentPsp(uint16_t psp);                                                         // 50h
[[noreturn]] void DosTerminate(uint8_t returnCode);                                          // 4Ch
[[noreturn]] void DosKeepResident(uint8_t returnCode, uint16_t paragraphs);                  // 31h

// --- The multiplex interrupt (INT 2Fh): AH = function, AL = value; returns AL. ---
uint8_t Multiplex(uint8_t function, uint8_t value);

// AL, BX and CX after INT 2Fh with AH = function, AL = value, and BX = CX = 0.
struct MultiplexAnswer {
    uint8_t Al;
    uint16_t Bx;
    uint16_t Cx;
};
MultiplexAnswer MultiplexQuery(uint8_t function, uint8_t value);

// --- The extended memory (XMS) driver, entered by a far call to the address that INT 2Fh AX=4310h gives. ---
// The driver's entry point, set by FindXmsDriver; every call below goes through it.
extern FarPointer XmsEntry;

bool FindXmsDriver();                                      // INT 2Fh 4300h (AL = 80h: present), then 4310h
uint16_t XmsLargestFree();                                 // 08h: the largest free block in KB, 0 on failure
DosResult XmsAllocate(uint16_t kilobytes);                 // 09h: the handle
DosResult XmsFree(uint16_t handle);                        // 0Ah
DosResult XmsResize(uint16_t handle, uint16_t kilobytes);  // 0Fh
// 0Bh: length bytes (an even number) between the block handle at blockOffset and memory at segment:offset, or the
// program's own data; toBlock gives the direction.
bool XmsMoveFar(bool toBlock, uint16_t handle, uint32_t blockOffset, uint16_t segment, uint16_t offset,
                uint16_t length);
bool XmsMoveNear(bool toBlock, uint16_t handle, uint32_t blockOffset, void* data, uint16_t length);

// --- BIOS video (INT 10h) and keyboard (INT 16h). ---
uint8_t VideoGetMode();                                       // 0Fh
void VideoSetMode(uint8_t mode);                              // 00h
VideoStateSize VideoQueryStateSize(uint16_t states);          // 1C00h
void VideoSaveState(uint16_t states, void* buffer);           // 1C01h
void VideoRestoreState(uint16_t states, const void* buffer);  // 1C02h
bool KeyboardHasKey();                                        // INT 16h 01h
uint16_t KeyboardReadKey();                                   // INT 16h 00h

// --- Facts that the start-up code records before the main routine runs. ---
extern uint16_t ProgramPsp;                 // segment of the program's own program segment prefix
extern uint16_t ProgramStackTop;            // offset of the top of the program's own 1024-byte stack
extern uint16_t ProgramParagraphs;          // size of the program's memory block as the start-up cut it: both parts
extern uint16_t ProgramResidentParagraphs;  // the part of that block that stays resident: PSP, code, data, stack
extern uint16_t ProgramTailOffset;          // where the resident part's tail begins: static data kept only as far as
                                            // the install filled it, the last bytes of ProgramResidentParagraphs

// Places static data in the resident part's tail (ProgramTailOffset).
#define RESIDENT_TAIL __attribute__((section(".resident_tail")))
// Places code in the extended part, which follows the tail and stays only in a copy that swaps through extended
// memory: nothing else may reach it.
#define EXTENDED_PART __attribute__((section(".extended")))
