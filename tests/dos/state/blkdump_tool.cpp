// blkdump_tool.cpp — BLKDUMP.COM: writes the memory block of the program with the given name to a file.
//
// BLKDUMP <name> <file> walks the memory control block chain from the first block DOS reports, with the upper
// memory link on where DOS has one, to the main block whose header carries the name (bytes 8-15, upper case, up to
// eight characters), and writes the block from its PSP to its end into the file. Return codes: 0 written, 1 usage,
// 2 no such block, 3 the file could not be written.
#include "install/command_line.h"
#include "install/output.h"
#include "platform/platform.h"
#include "swap/paging_file.h"

namespace {

constexpr uint16_t NameOffset = 8;
constexpr uint16_t NameBytes = 8;
constexpr uint16_t LongestChain = 512;
constexpr uint16_t ChunkParagraphs = 0x0800;

CommandLine ToolCommandLine;

[[noreturn]] void Fail(const char* text, uint8_t returnCode) {
    PrintLine(text);
    DosTerminate(returnCode);
}

bool NameIs(uint16_t header, const char* name) {
    for (uint16_t k = 0; k < NameBytes; ++k) {
        char expected = name[k];
        char found = static_cast<char>(PeekByte(header, static_cast<uint16_t>(NameOffset + k)));
        if (expected == '\0') {
            return found == '\0';
        }
        if (found != expected) {
            return false;
        }
    }
    return true;
}

// The header of the named program's main block, or 0.
uint16_t FindBlock(const char* name) {
    DosResult link = DosUpperMemoryLink();
    if (!link.Failed) {
        DosSetUpperMemoryLink(1);
    }
    FarPointer lists = DosListOfLists();
    uint16_t segment = PeekWord(lists.Segment, static_cast<uint16_t>(lists.Offset - 2));
    uint16_t found = 0;
    for (uint16_t count = 0; count < LongestChain && found == 0; ++count) {
        uint8_t type = PeekByte(segment, 0);
        uint16_t owner = PeekWord(segment, 1);
        if (owner == segment + 1 && NameIs(segment, name)) {
            found = segment;
        }
        uint32_t next = static_cast<uint32_t>(segment) + PeekWord(segment, 3) + 1;
        if (type != 'M' || next > 0xFFFF) {
            break;
        }
        segment = static_cast<uint16_t>(next);
    }
    if (!link.Failed) {
        DosSetUpperMemoryLink(link.Value);
    }
    return found;
}

}  // namespace

extern "C" void StartProgram() {
    SplitCommandLine(ProgramPsp, ToolCommandLine);
    if (ToolCommandLine.WordCount != 3) {
        Fail("usage: BLKDUMP <name> <file>", 1);
    }
    uint16_t header = FindBlock(ToolCommandLine.Words[1]);
    if (header == 0) {
        Fail("BLKDUMP: no such program", 2);
    }
    DosResult created = DosCreate(ToolCommandLine.Words[2], 0);
    if (created.Failed) {
        Fail("BLKDUMP: can't create the file", 3);
    }
    uint16_t segment = static_cast<uint16_t>(header + 1);
    uint16_t paragraphs = PeekWord(header, 3);
    while (paragraphs != 0) {
        uint16_t chunk = paragraphs < ChunkParagraphs ? paragraphs : ChunkParagraphs;
        if (WriteFar(created.Value, segment, 0, static_cast<uint16_t>(chunk * 16)) != 0) {
            Fail("BLKDUMP: can't write the file", 3);
        }
        segment = static_cast<uint16_t>(segment + chunk);
        paragraphs = static_cast<uint16_t>(paragraphs - chunk);
    }
    DosClose(created.Value);
    DosTerminate(0);
}
