// upper_memory.cpp — asks DOS for an upper memory block and keeps the install's own allocations conventional.
#include "install/upper_memory.h"

#include "platform/platform.h"

namespace {

constexpr uint16_t FirstFitConventional = 0x00;
constexpr uint16_t FirstFitUpperOnly = 0x40;
constexpr uint16_t MoreThanThereIs = 0xFFFF;

}  // namespace

void SaveAllocation(AllocationSettings& saved) {
    saved.Strategy = DosAllocationStrategy();
    DosResult link = DosUpperMemoryLink();
    saved.LinkKnown = !link.Failed;
    saved.Linked = link.Value;
}

uint16_t ReserveUpperBlock(uint16_t paragraphs, AllocationSettings& saved) {
    SaveAllocation(saved);
    uint16_t segment = 0;
    if (saved.LinkKnown && !DosSetUpperMemoryLink(1).Failed && !DosSetAllocationStrategy(FirstFitUpperOnly).Failed) {
        DosResult block = DosAllocateMemory(paragraphs);
        if (!block.Failed) {
            // A DOS that ignored the strategy gave conventional memory, which is of no use here.
            if (block.Value >= UpperMemoryStart) {
                segment = block.Value;
            } else {
                DosFreeMemory(block.Value);
            }
        }
    }
    DosSetAllocationStrategy(FirstFitConventional);
    if (saved.LinkKnown) {
        DosSetUpperMemoryLink(0);
    }
    return segment;
}

void ReturnUpperBlock(uint16_t segment) {
    DosFreeMemory(segment);
    // DOS joins neighbouring free blocks when it next looks for memory, not when it frees one: an allocation that
    // cannot succeed makes it look through upper memory now, so the chain is left as the install found it.
    DosSetUpperMemoryLink(1);
    DosSetAllocationStrategy(FirstFitUpperOnly);
    DosAllocateMemory(MoreThanThereIs);
    DosSetAllocationStrategy(FirstFitConventional);
    DosSetUpperMemoryLink(0);
}

void RestoreAllocation(const AllocationSettings& saved) {
    DosSetAllocationStrategy(saved.Strategy);
    if (saved.LinkKnown) {
        DosSetUpperMemoryLink(saved.Linked);
    }
}
