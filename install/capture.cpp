// capture.cpp — the load-and-execute call and the walks of the memory control block chain.
#include "install/capture.h"

#include "install/upper_memory.h"

ExecParameterBlock ExecParameters;

namespace {

constexpr uint8_t MiddleBlock = 'M';
constexpr uint8_t LastBlock = 'Z';
// More program main blocks than a DOS chain ever holds; a chain with more counts as damaged.
constexpr uint16_t MaximumNotedPrograms = 128;

uint16_t NotedPrograms[MaximumNotedPrograms];
uint16_t NotedProgramCount;
bool NotedAll;

// The fields of a memory control block header that the walks use.
struct BlockHeader {
    uint16_t Segment;
    uint8_t Type;
    uint16_t Owner;
    uint16_t Size;

    bool IsMainBlock() const { return Owner == Segment + 1; }
    uint16_t End() const { return static_cast<uint16_t>(Segment + Size + 1); }
};

BlockHeader ReadHeader(uint16_t segment) {
    return BlockHeader{segment, PeekByte(segment, 0), PeekWord(segment, 1), PeekWord(segment, 3)};
}

// Hands every header from the first one up to the 'Z' header to visit, each one read before visit sees it.
// 0 when the walk reached 'Z'; -1 when it met a header that is neither 'M' nor 'Z', or a block that ends beyond
// FFFFh. Every step goes up, so a chain that does not end is caught by the latter.
template <typename Visit>
int16_t WalkChain(Visit visit) {
    uint16_t segment = FirstMemoryBlock();
    for (;;) {
        BlockHeader header = ReadHeader(segment);
        uint32_t next = static_cast<uint32_t>(segment) + header.Size + 1;
        if ((header.Type != MiddleBlock && header.Type != LastBlock) || next > 0xFFFF) {
            return -1;
        }
        visit(header);
        if (header.Type == LastBlock) {
            return 0;
        }
        segment = static_cast<uint16_t>(next);
    }
}

bool WasNoted(uint16_t psp) {
    for (uint16_t k = 0; k < NotedProgramCount; ++k) {
        if (NotedPrograms[k] == psp) {
            return true;
        }
    }
    return false;
}

}  // namespace

// DOS keeps the segment of the first memory control block in the word just before its list of lists.
uint16_t FirstMemoryBlock() {
    FarPointer lists = DosListOfLists();
    return PeekWord(lists.Segment, static_cast<uint16_t>(lists.Offset - 2));
}

int16_t RunProgram(const char* path, const char* commandTail) {
    ExecParameters.CommandTail = FarPointer{NearOffset(commandTail), DataSegment()};
    return DosExecute(path, &ExecParameters).Failed ? -1 : 0;
}

void NoteResidentPrograms() {
    NotedProgramCount = 0;
    bool overflow = false;
    int16_t walked = WalkChain([&overflow](const BlockHeader& header) {
        if (!header.IsMainBlock()) {
            return;
        }
        if (NotedProgramCount == MaximumNotedPrograms) {
            overflow = true;
            return;
        }
        NotedPrograms[NotedProgramCount++] = header.Owner;
    });
    NotedAll = walked == 0 && !overflow;
}

int16_t FindOwnedBlocks(uint16_t& psp, uint16_t& imageSegment, uint16_t& endSegment) {
    if (!NotedAll) {
        return NoProgramLeft;
    }
    uint16_t newProgram = 0;
    int16_t walked = WalkChain([&newProgram](const BlockHeader& header) {
        if (header.IsMainBlock() && !WasNoted(header.Owner)) {
            newProgram = header.Owner;
        }
    });
    if (walked != 0 || newProgram == 0) {
        return NoProgramLeft;
    }
    uint16_t first = 0;
    uint16_t end = 0;
    walked = WalkChain([&](const BlockHeader& header) {
        if (header.Owner == newProgram) {
            if (first == 0 || header.Segment < first) {
                first = header.Segment;
            }
            if (header.End() > end) {
                end = header.End();
            }
        }
    });
    if (walked != 0) {
        return NoProgramLeft;
    }
    psp = newProgram;
    if (first < UpperMemoryStart && end > UpperMemoryStart) {
        return ProgramSplit;
    }
    imageSegment = first;
    endSegment = end;
    return ProgramFound;
}

void ReleaseBlocks(uint16_t psp) {
    WalkChain([psp](const BlockHeader& header) {
        if (header.Owner == psp) {
            DosFreeMemory(static_cast<uint16_t>(header.Segment + 1));
        }
    });
}

uint16_t MemoryTop(uint16_t segment) {
    uint16_t top = 0;
    uint16_t conventionalTop = 0;
    int16_t walked = WalkChain([&](const BlockHeader& header) {
        top = header.End();
        if (header.End() <= UpperMemoryStart) {
            conventionalTop = header.End();
        }
    });
    if (walked != 0) {
        return 0;
    }
    return segment < UpperMemoryStart ? conventionalTop : top;
}
