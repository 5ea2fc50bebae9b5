// memory_arena.cpp — lays out and walks memory control block chains in the simulated memory; simulated programs.
#include "platform/sim/memory_arena.h"

#include <stdexcept>

#include "platform/platform.h"
#include "platform/sim/sim.h"

namespace sim {

namespace {

// Keeps DOS memory blocks as real headers inside the simulated memory and plays programs that
// allocate, hook vectors and stay or leave. The chain has no copy elsewhere: Chain() reads it
// afresh from the headers, and changes are written back into them. A chain must be laid out first,
// then upper memory may be added, and only then can blocks be allocated or programs run.
// AddProgram stores a behaviour that DosExecute later starts through Run.
constexpr uint16_t FirstHeaderOffset = ListOfListsOffset - 2;
constexpr uint16_t EnvironmentSegmentOffset = 0x2C;
// Bounds the walk when damaged headers form a very long chain.
constexpr size_t LongestChain = 0x1000;
constexpr uint16_t TerminateVectorsOffset = 0x22 * 4;   // vectors 22h, 23h and 24h, 12 bytes
constexpr uint16_t SavedTerminateVectorsOffset = 0x0A;  // their copies in a program segment prefix

uint8_t& MemoryAt(uint16_t segment, uint16_t offset) {
    return Pc().Memory[Linear(segment, offset)];
}

void SetWord(uint16_t segment, uint16_t offset, uint16_t value) {
    MemoryAt(segment, offset) = static_cast<uint8_t>(value);
    MemoryAt(segment, static_cast<uint16_t>(offset + 1)) = static_cast<uint8_t>(value >> 8);
}

uint16_t Word(uint16_t segment, uint16_t offset) {
    return static_cast<uint16_t>(MemoryAt(segment, offset) |
                                 (MemoryAt(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

// The header fills the start of one paragraph, and the memory it describes begins at the next
// segment, Header + 1.
void WriteHeader(const Block& block) {
    MemoryAt(block.Header, 0) = block.Type;
    SetWord(block.Header, 1, block.Owner);
    SetWord(block.Header, 3, block.Size);
}

// Bytes that tell one block from another and one paragraph from the next.
void FillBlock(uint16_t segment, uint16_t paragraphs) {
    // The counter is 32 bits wide because 1000h paragraphs are already 65536 bytes. The same
    // column of the next paragraph differs by 16 * 7 + 1 = 113, so data shifted by a paragraph
    // shows up.
    for (uint32_t k = 0; k < paragraphs * 16u; ++k) {
        Pc().Memory[(Linear(segment, 0) + k) & 0xFFFFF] = static_cast<uint8_t>(segment * 3 + k * 7 + (k >> 4));
    }
}

void FreeBlocksOf(uint16_t owner) {
    // Chain() returns a copy, so headers can be changed during the loop.
    for (const Block& block : Chain()) {
        if (block.Owner == owner) {
            SetWord(block.Header, 1, 0);
        }
    }
}

void Run(const ProgramBehaviour& behaviour, ProgramRun* run) {
    uint16_t environment = 0;
    if (behaviour.EnvironmentParagraphs != 0) {
        // The owner should be the PSP, whose segment is not known yet. FFFFh marks the block as
        // taken meanwhile, so that the next allocation does not get it again; the real owner is
        // written once psp exists.
        environment = AllocateBlock(0xFFFF, behaviour.EnvironmentParagraphs);
    }
    uint16_t psp = AllocateBlock(0xFFFF, behaviour.MainParagraphs);
    if (psp == 0 || (behaviour.EnvironmentParagraphs != 0 && environment == 0)) {
        throw std::runtime_error("the simulated program does not fit into free memory");
    }
    SetWord(static_cast<uint16_t>(psp - 1), 1, psp);
    if (environment != 0) {
        SetWord(static_cast<uint16_t>(environment - 1), 1, psp);
        FillBlock(environment, behaviour.EnvironmentParagraphs);
    }
    // The fill covers the whole block, so it must come before the PSP fields are written.
    FillBlock(psp, behaviour.MainParagraphs);
    // CDh 20h is the INT 20h instruction that opens each DOS program segment prefix.
    MemoryAt(psp, 0) = 0xCD;
    MemoryAt(psp, 1) = 0x20;
    // EXEC points vector 22h at the return into the caller and keeps it with the live 23h and 24h in the new PSP.
    SetWord(0, TerminateVectorsOffset, ExecReturnOffset);
    SetWord(0, TerminateVectorsOffset + 2, DataSegment());
    for (uint16_t k = 0; k < 12; ++k) {
        MemoryAt(psp, static_cast<uint16_t>(SavedTerminateVectorsOffset + k)) =
            MemoryAt(0, static_cast<uint16_t>(TerminateVectorsOffset + k));
    }
    SetWord(psp, EnvironmentSegmentOffset, environment);
    // Frees the block and clears the PSP's pointer to it, so that nothing reading the PSP follows
    // it into memory that may be reused.
    if (behaviour.FreesEnvironment && environment != 0) {
        SetWord(static_cast<uint16_t>(environment - 1), 1, 0);
        SetWord(psp, EnvironmentSegmentOffset, 0);
        environment = 0;
    }
    uint16_t extra = 0;
    if (behaviour.ExtraParagraphs != 0) {
        // Passing psp as the lowest header keeps the extra block above the program, even when a
        // freed environment below would be large enough.
        extra = AllocateBlock(psp, behaviour.ExtraParagraphs, psp);
        if (extra == 0) {
            throw std::runtime_error("the simulated program's extra block does not fit above it");
        }
        FillBlock(extra, behaviour.ExtraParagraphs);
    }
    for (uint8_t vector : behaviour.HookedVectors) {
        // Gives each vector its own handler address in the program: vector 21h is stored at 0:84h
        // and points to psp:0184h.
        SetWord(0, static_cast<uint16_t>(vector * 4), static_cast<uint16_t>(0x100 + vector * 4));
        SetWord(0, static_cast<uint16_t>(vector * 4 + 2), psp);
    }
    // Whichever way the program ends, DOS puts 22h to 24h back from its PSP.
    for (uint16_t k = 0; k < 12; ++k) {
        MemoryAt(0, static_cast<uint16_t>(TerminateVectorsOffset + k)) =
            MemoryAt(psp, static_cast<uint16_t>(SavedTerminateVectorsOffset + k));
    }
    if (!behaviour.StaysResident) {
        FreeBlocksOf(psp);
        // A run that leaves nothing in memory reports zeros, not segments that are free again.
        psp = environment = extra = 0;
    }
    if (run != nullptr) {
        *run = ProgramRun{psp, environment, extra};
    }
}

}  // namespace

// Places the blocks one after another, each header directly behind the block before. Only the last
// gets type Z, which ends the walk in Chain().
void LayOutChain(uint16_t firstHeader, const std::vector<BlockLayout>& blocks) {
    uint16_t header = firstHeader;
    for (size_t k = 0; k < blocks.size(); ++k) {
        Block block{header, static_cast<uint8_t>(k + 1 == blocks.size() ? 'Z' : 'M'), blocks[k].Owner, blocks[k].Size};
        WriteHeader(block);
        header = block.End();
    }
    // DOS keeps the segment of the first header in the word just before the list of lists, and
    // Chain() starts from there.
    SetWord(ListOfListsSegment, FirstHeaderOffset, firstHeader);
}

void LayOutDosChain() {
    constexpr uint16_t DosData = 0x0100;
    constexpr uint16_t ShellPsp = 0x0141;
    constexpr uint16_t OwnEnvironmentHeader = 0x01E0;
    uint16_t ownEnd = static_cast<uint16_t>(ProgramPsp + ProgramParagraphs);
    LayOutChain(DosData, {{DosOwner, 0x3F},
                          {ShellPsp, 0x7F},
                          {ShellPsp, 0x1F},
                          {ProgramPsp, static_cast<uint16_t>(ProgramPsp - 1 - OwnEnvironmentHeader - 1)},
                          {ProgramPsp, ProgramParagraphs},
                          {0, static_cast<uint16_t>(ConventionalEnd - ownEnd - 1)}});
}

void LinkUpperMemory(bool linked) {
    // Type Z makes Chain() stop at this header, which hides the upper blocks from AllocateBlock
    // without changing them; M brings them back.
    MemoryAt(UpperMemoryLinkHeader, 0) = linked ? 'M' : 'Z';
    Pc().UpperMemoryLinked = linked;
}

void AddUpperMemory(uint16_t firstUpperHeader, const std::vector<BlockLayout>& blocks) {
    std::vector<Block> chain = Chain();
    // Needs a chain that already has at least one block. The last one becomes M and is resized so
    // that Header + Size + 1 gives the link header.
    Block& last = chain.back();
    last.Type = 'M';
    last.Size = static_cast<uint16_t>(UpperMemoryLinkHeader - last.Header - 1);
    WriteHeader(last);
    WriteHeader(Block{UpperMemoryLinkHeader, 'M', DosOwner, static_cast<uint16_t>(firstUpperHeader - ConventionalEnd)});
    uint16_t header = firstUpperHeader;
    for (size_t k = 0; k < blocks.size(); ++k) {
        Block block{header, static_cast<uint8_t>(k + 1 == blocks.size() ? 'Z' : 'M'), blocks[k].Owner, blocks[k].Size};
        WriteHeader(block);
        header = block.End();
    }
    Pc().UpperMemorySupported = true;
    Pc().UpperMemoryLinked = true;
}

// Reads the bytes as they are, without checking that a header stands there; Chain() tests the
// type.
Block BlockAt(uint16_t header) {
    return Block{header, MemoryAt(header, 0), Word(header, 1), Word(header, 3)};
}

std::vector<Block> Chain() {
    std::vector<Block> chain;
    // Wider than a segment so that a size running past FFFFh ends the loop instead of wrapping to
    // low memory.
    uint32_t header = Word(ListOfListsSegment, FirstHeaderOffset);
    while (header <= 0xFFFF && chain.size() < LongestChain) {
        Block block = BlockAt(static_cast<uint16_t>(header));
        // A damaged header ends the walk, and the blocks before it are still returned.
        if (block.Type != 'M' && block.Type != 'Z') {
            break;
        }
        chain.push_back(block);
        if (block.Type == 'Z') {
            break;
        }
        header += block.Size + 1u;
    }
    return chain;
}

// Takes the first free block that is large enough and whose header is not below lowest, and
// returns the segment after the header, or 0 if there is none. The owner must not be 0, as that
// would leave the block free.
uint16_t AllocateBlock(uint16_t owner, uint16_t paragraphs, uint16_t lowest) {
    for (Block block : Chain()) {
        if (block.Owner != 0 || block.Header < lowest || block.Size < paragraphs) {
            continue;
        }
        if (block.Size > paragraphs) {
            // Splits off the remainder, whose header costs one paragraph. Taking 20h from a block
            // at E00h of size 100h leaves a free one at E21h of size DFh. It inherits the type, so
            // a chain's end stays Z.
            Block rest{static_cast<uint16_t>(block.Header + paragraphs + 1), block.Type, 0,
                       static_cast<uint16_t>(block.Size - paragraphs - 1)};
            WriteHeader(rest);
            block.Type = 'M';
            block.Size = paragraphs;
        }
        block.Owner = owner;
        WriteHeader(block);
        return static_cast<uint16_t>(block.Header + 1);
    }
    return 0;
}

void AddProgram(const std::string& dosPath, const ProgramBehaviour& behaviour, ProgramRun* run) {
    // The path is stored as given, so write it as DosExecute looks it up, such as "c:\prog.exe".
    // The behaviour is copied, but run is kept as a pointer and filled on each execution, so its
    // target must still exist then.
    Pc().Programs[dosPath] = [behaviour, run] { Run(behaviour, run); };
}

}  // namespace sim
