// upper_memory.h — an upper memory block for the resident part, and DOS's allocation settings around the install.
#pragma once

#include <stdint.h>

// The first paragraph above conventional memory: blocks from here on are upper memory.
constexpr uint16_t UpperMemoryStart = 0xA000;

// DOS's allocation strategy and upper memory link as the install found them.
struct AllocationSettings {
    uint16_t Strategy;
    uint16_t Linked;
    bool LinkKnown;  // DOS answered function 5802h: it manages upper memory (DOS 5 and later)
};

// Records DOS's settings into saved.
void SaveAllocation(AllocationSettings& saved);

// Records DOS's settings into saved, asks DOS for an upper memory block of paragraphs, and leaves DOS allocating
// first fit from conventional memory only, as the programs that the install runs expect. Returns the block's
// segment, or 0 when DOS offers no upper memory block that large.
uint16_t ReserveUpperBlock(uint16_t paragraphs, AllocationSettings& saved);

// Frees an upper memory block and has DOS join it with the free memory around it again; leaves DOS allocating
// first fit from conventional memory with the link off.
void ReturnUpperBlock(uint16_t segment);

// Puts back the settings that ReserveUpperBlock recorded.
void RestoreAllocation(const AllocationSettings& saved);
