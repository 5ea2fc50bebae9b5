// vectors.cpp — saves and loads the whole interrupt vector table with interrupts held off during the copy.
#include "swap/vectors.h"

// No interrupt may be taken through a vector whose offset and segment come from different tables.
void SaveVectors(VectorSnapshot& snapshot) {
    DisableInterrupts();
    CopyFromFar(&snapshot, 0, 0, sizeof snapshot);
    EnableInterrupts();
}

void LoadVectors(const VectorSnapshot& snapshot) {
    DisableInterrupts();
    CopyToFar(0, 0, &snapshot, sizeof snapshot);
    EnableInterrupts();
}
