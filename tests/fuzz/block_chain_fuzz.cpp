// block_chain_fuzz.cpp — NoteResidentPrograms, FindOwnedBlocks and ReleaseBlocks over arbitrary block chains.
#include <algorithm>
#include <vector>

#include "fuzz_input.h"
#include "install/capture.h"
#include "platform/sim/memory_arena.h"
#include "platform/sim/sim.h"

namespace {

constexpr uint16_t FirstHeaderOffset = sim::ListOfListsOffset - 2;

// Lays headers out from the input: where the chain starts, then per block a type (mostly 'M' or 'Z'), an owner
// (free, DOS, its own main block, the previous block's owner, or any word) and a size. The headers lie where a
// walk finds them, and a chain may run past FFFFh, end without 'Z' or hold any owner.
void LayOutHeaders(FuzzInput& input, uint16_t first) {
    uint32_t segment = first;
    uint16_t previousOwner = 0;
    for (int block = 0; block < 64 && segment <= 0xFFFF && !input.Empty(); ++block) {
        uint8_t kind = input.Byte();
        uint8_t type = kind < 0xA0 ? 'M' : kind < 0xF0 ? 'Z' : kind;
        uint8_t ownerKind = input.Byte() % 5;
        uint16_t owner = ownerKind == 0   ? 0
                         : ownerKind == 1 ? sim::DosOwner
                         : ownerKind == 2 ? static_cast<uint16_t>(segment + 1)
                         : ownerKind == 3 ? previousOwner
                                          : input.Word();
        uint16_t size = input.Word();
        sim::WriteBytes(static_cast<uint16_t>(segment), 0,
                        {type, static_cast<uint8_t>(owner), static_cast<uint8_t>(owner >> 8),
                         static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8)});
        previousOwner = owner;
        if (type == 'Z') {
            break;
        }
        segment += size + 1u;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Reset();
    FuzzInput input(data, size);
    uint16_t first = input.Word();
    sim::WriteBytes(sim::ListOfListsSegment, FirstHeaderOffset,
                    {static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8)});
    LayOutHeaders(input, first);
    NoteResidentPrograms();
    // What the program run changed: a second layout over the first, from a header of the first chain or anywhere.
    LayOutHeaders(input, (input.Byte() & 1) ? first : input.Word());

    std::vector<sim::Block> before = sim::Chain();
    uint16_t psp = 0x1111, image = 0x2222, end = 0x3333;
    int16_t found = FindOwnedBlocks(psp, image, end);
    FUZZ_CHECK(found == ProgramFound || found == NoProgramLeft || found == ProgramSplit);
    if (found == ProgramFound) {
        FUZZ_CHECK(image < end);
        FUZZ_CHECK(std::any_of(before.begin(), before.end(), [&](const sim::Block& block) {
            return block.Owner == psp && block.Owner == block.Header + 1;
        }));
    } else if (found == NoProgramLeft) {
        FUZZ_CHECK(psp == 0x1111 && image == 0x2222 && end == 0x3333);
    }
    uint16_t released = found != NoProgramLeft ? psp : input.Word();
    sim::Pc().Calls.clear();
    ReleaseBlocks(released);
    // Only blocks of that owner, each once, and only blocks of the chain as a walk finds it.
    std::vector<uint16_t> freed;
    for (const sim::Call& call : sim::DosCalls(0x49)) {
        uint16_t header = static_cast<uint16_t>(call.ES - 1);
        FUZZ_CHECK(std::any_of(before.begin(), before.end(), [&](const sim::Block& block) {
            return block.Header == header && block.Owner == released;
        }));
        FUZZ_CHECK(std::find(freed.begin(), freed.end(), header) == freed.end());
        freed.push_back(header);
    }
    return 0;
}
