// capture.cpp — the load-and-execute call and the two walks of the memory control block chain.
#include "install/capture.h"

ExecParameterBlock ExecParameters;

namespace {

constexpr uint8_t MiddleBlock = 'M';
constexpr uint8_t LastBlock = 'Z';

// The fields of a memory control block header that the walks use.
struct BlockHeader {
    uint16_t Segment;
    uint8_t Type;
    uint16_t Owner;
    uint16_t Size;
};

BlockHeader ReadHeader(uint16_t segment) {
    return BlockHeader{segment, PeekByte(segment, 0), PeekWord(segment, 1), PeekWord(segment, 3)};
}

// DOS keeps the segment of the first memory control block in the word just before its list of lists.
uint16_t FirstHeader() {
    FarPointer lists = DosListOfLists();
    return PeekWord(lists.Segment, static_cast<uint16_t>(lists.Offset - 2));
}

// Hands every header above our own program segment prefix to visit, each one read before visit sees it, up
// to the 'Z' header. 0 when the walk reached 'Z'; -1 when it met a header that is neither 'M' nor 'Z', or a
// block that ends beyond FFFFh. Every step goes up, so a chain that does not end is caught by the latter.
template <typename Visit>
int16_t WalkChain(Visit visit) {
    uint16_t segment = FirstHeader();
    for (;;) {
        BlockHeader header = ReadHeader(segment);
        uint32_t next = static_cast<uint32_t>(segment) + header.Size + 1;
        if ((header.Type != MiddleBlock && header.Type != LastBlock) || next > 0xFFFF) {
            return -1;
        }
        if (header.Segment > ProgramPsp) {
            visit(header);
        }
        if (header.Type == LastBlock) {
            return 0;
        }
        segment = static_cast<uint16_t>(next);
    }
}

}  // namespace

int16_t RunProgram(const char* path, const char* commandTail) {
    ExecParameters.CommandTail = FarPointer{NearOffset(commandTail), DataSegment()};
    return DosExecute(path, &ExecParameters).Failed ? -1 : 0;
}

int16_t FindOwnedBlocks(uint16_t& imageSegment, uint16_t& endSegment) {
    uint16_t lastProgram = 0;
    int16_t walked = WalkChain([&lastProgram](const BlockHeader& header) {
        if (header.Owner == header.Segment + 1) {
            lastProgram = header.Owner;
        }
    });
    if (walked != 0 || lastProgram == 0) {
        return -1;
    }
    uint16_t first = 0;
    BlockHeader last = {};
    walked = WalkChain([&](const BlockHeader& header) {
        if (header.Owner == lastProgram) {
            if (first == 0) {
                first = header.Segment;
            }
            last = header;
        }
    });
    if (walked != 0) {
        return -1;
    }
    imageSegment = first;
    endSegment = static_cast<uint16_t>(last.Segment + last.Size + 1);
    return 0;
}

void ReleaseBlocks(uint16_t fromSegment) {
    WalkChain([fromSegment](const BlockHeader& header) {
        if (header.Owner != 0 && header.Segment >= fromSegment) {
            DosFreeMemory(static_cast<uint16_t>(header.Segment + 1));
        }
    });
}
