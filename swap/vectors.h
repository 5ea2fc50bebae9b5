// vectors.h — copies of the whole interrupt vector table and the two that stay resident.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

constexpr uint16_t VectorCount = 256;

// The 256 vectors exactly as they lie at 0000:0000: offset word, then segment word.
struct VectorSnapshot {
    FarPointer Vectors[VectorCount];
};
static_assert(sizeof(VectorSnapshot) == 1024, "a vector snapshot is the 1024-byte table");

extern VectorSnapshot InstallVectors;  // taken once, right after the hooks went in
extern VectorSnapshot WorkVectors;     // carries captured and swapped tables

void SaveVectors(VectorSnapshot& snapshot);
void LoadVectors(const VectorSnapshot& snapshot);
