// memstate_tool.cpp — MEMSTATE.COM: writes the memory control block chain and the vector table to two files.
//
// MEMSTATE <chain file> <vector file> walks the chain from the first block DOS reports (function 52h) and writes
// one 15-byte record per block: its header segment (word), type (byte), owner (word), size in paragraphs (word)
// and the eight name bytes 8-15 of the header, where DOS 4 and later keep the owner's name. The walk ends after
// the 'Z' block, after a header of any other type than 'M' (recorded, so the damage shows), at a block that would
// end beyond FFFFh, or after LongestChain blocks. Where DOS links upper memory (DOS 5 and later), the link is on
// during the walk, so that the chain goes on into upper memory; it is put back as it was after it. The vector file
// gets the 1024 bytes at 0000:0000.
// It prints nothing when both files are written. Return codes: 0 written, 1 usage, 2 a file could not be written.
#include "install/command_line.h"
#include "install/output.h"
#include "platform/platform.h"
#include "swap/paging_file.h"
#include "swap/vectors.h"

namespace {

constexpr uint16_t LongestChain = 512;
constexpr uint16_t NameOffset = 8;
constexpr uint16_t NameBytes = 8;

struct BlockRecord {
    uint16_t Segment;
    uint8_t Type;
    uint16_t Owner;
    uint16_t Size;
    char Name[NameBytes];
} __attribute__((packed));
static_assert(sizeof(BlockRecord) == 15, "the host reads 15-byte records");

CommandLine ToolCommandLine;

[[noreturn]] void Fail(const char* text, uint8_t returnCode) {
    PrintLine(text);
    DosTerminate(returnCode);
}

uint16_t CreateFile(const char* path) {
    DosResult created = DosCreate(path, 0);
    if (created.Failed) {
        Fail("MEMSTATE: can't create a record file", 2);
    }
    return created.Value;
}

void CloseFile(uint16_t handle) {
    if (DosClose(handle).Failed) {
        Fail("MEMSTATE: can't close a record file", 2);
    }
}

BlockRecord ReadBlock(uint16_t segment) {
    BlockRecord record;
    record.Segment = segment;
    record.Type = PeekByte(segment, 0);
    record.Owner = PeekWord(segment, 1);
    record.Size = PeekWord(segment, 3);
    CopyFromFar(record.Name, segment, NameOffset, NameBytes);
    return record;
}

void RecordChain(const char* path) {
    uint16_t handle = CreateFile(path);
    DosResult link = DosUpperMemoryLink();
    if (!link.Failed) {
        DosSetUpperMemoryLink(1);
    }
    FarPointer lists = DosListOfLists();
    uint16_t segment = PeekWord(lists.Segment, static_cast<uint16_t>(lists.Offset - 2));
    for (uint16_t count = 0; count < LongestChain; ++count) {
        BlockRecord record = ReadBlock(segment);
        if (WriteNear(handle, &record, sizeof record) != 0) {
            Fail("MEMSTATE: can't write the chain file", 2);
        }
        uint32_t next = static_cast<uint32_t>(segment) + record.Size + 1;
        if (record.Type != 'M' || next > 0xFFFF) {
            break;
        }
        segment = static_cast<uint16_t>(next);
    }
    if (!link.Failed) {
        DosSetUpperMemoryLink(link.Value);
    }
    CloseFile(handle);
}

void RecordVectors(const char* path) {
    uint16_t handle = CreateFile(path);
    if (WriteFar(handle, 0, 0, sizeof(VectorSnapshot)) != 0) {
        Fail("MEMSTATE: can't write the vector file", 2);
    }
    CloseFile(handle);
}

}  // namespace

extern "C" void StartProgram() {
    SplitCommandLine(ProgramPsp, ToolCommandLine);
    if (ToolCommandLine.WordCount != 3) {
        Fail("usage: MEMSTATE <chain file> <vector file>", 1);
    }
    RecordVectors(ToolCommandLine.Words[2]);
    RecordChain(ToolCommandLine.Words[1]);
    DosTerminate(0);
}
