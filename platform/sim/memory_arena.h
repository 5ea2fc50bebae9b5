// memory_arena.h — memory control block chains in the simulated PC, and the programs that its DOS runs.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace sim {

constexpr uint16_t DosOwner = 0x0008;               // the owner DOS writes into its own blocks
constexpr uint16_t ConventionalEnd = 0xA000;        // the paragraph past conventional memory
constexpr uint16_t UpperMemoryLinkHeader = 0x9FFF;  // DOS's own block that leads from conventional to upper memory
constexpr uint16_t UpperMemoryOnly = 0x40;          // allocation strategy bit: upper memory only

// One memory control block as the chain holds it.
struct Block {
    uint16_t Header;  // segment of the header; the block itself starts one paragraph above
    uint8_t Type;     // 'M' or 'Z'
    uint16_t Owner;   // 0: free
    uint16_t Size;    // paragraphs, the header not counted

    uint16_t End() const { return static_cast<uint16_t>(Header + Size + 1); }
    bool operator==(const Block& other) const {
        return Header == other.Header && Type == other.Type && Owner == other.Owner && Size == other.Size;
    }
};

// An owner and a size, for laying a chain out.
struct BlockLayout {
    uint16_t Owner;
    uint16_t Size;
};

// Writes the blocks one right after the other from firstHeader, all 'M' but the last, which is 'Z', and makes
// firstHeader the first block that DOS reports (the word at 0070:0024).
void LayOutChain(uint16_t firstHeader, const std::vector<BlockLayout>& blocks);

// A chain as DOS leaves it when it has started us: its own data, the shell's main block and environment, our
// environment, our main block (header at ProgramPsp - 1, ProgramParagraphs long), then free memory up to
// 9FFFh in one 'Z' block.
void LayOutDosChain();

// Turns the block at 9FFFh into an 'M' block (linked: the chain goes on into upper memory) or a 'Z' block.
void LinkUpperMemory(bool linked);

// A chain as DOS 5 with upper memory leaves it: LayOutDosChain's, then DOS's link block at 9FFFh (owner 0008h) up
// to firstUpperHeader, and upper memory laid out as given from there; the link is on.
void AddUpperMemory(uint16_t firstUpperHeader, const std::vector<BlockLayout>& blocks);

// The header at segment, and the chain from the first block up to 'Z' or to a damaged header.
Block BlockAt(uint16_t header);
std::vector<Block> Chain();

// Gives owner a block of paragraphs in the lowest free block whose header lies at or above lowest, splitting
// off what is left over. Returns the block's segment (its header + 1), or 0 when no free block is big enough.
// Writes memory only, as DOS does inside its own calls: nothing is logged.
uint16_t AllocateBlock(uint16_t owner, uint16_t paragraphs, uint16_t lowest = 0);

// What a simulated program does when DOS runs it.
struct ProgramBehaviour {
    uint16_t EnvironmentParagraphs = 0x10;  // its environment block; 0: none
    uint16_t MainParagraphs = 0x40;         // its main block, program segment prefix included
    bool FreesEnvironment = false;          // frees its environment before it ends
    uint16_t ExtraParagraphs = 0;           // a further block that it allocates above its main block; 0: none
    std::vector<uint8_t> HookedVectors;     // vectors it points into its main block
    bool StaysResident = true;              // false: ends with 4Ch, and DOS frees every block it owns
};

// Where a run of a simulated program put it (0 for a block it did not get or keep).
struct ProgramRun {
    uint16_t Psp;
    uint16_t Environment;
    uint16_t Extra;
};

// The offset, in the caller's segment, at which a simulated EXEC points vector 22h for the program it runs.
constexpr uint16_t ExecReturnOffset = 0x0E0E;

// Makes dosPath (lower case, with drive: "c:\\tsr\\a.com") runnable by DosExecute. The program's blocks are
// filled with bytes that differ from block to block, and a hooked vector n points at offset 100h + 4n of its
// program segment prefix. Each run is recorded in *run when run is given.
void AddProgram(const std::string& dosPath, const ProgramBehaviour& behaviour, ProgramRun* run = nullptr);

}  // namespace sim
