// resident_doubles.h — what the host stand-ins for the resident assembly recorded, for tests to check.
#pragma once

#include <stdint.h>

#include <functional>
#include <vector>

#include "platform/platform.h"

struct ResidentDoubleRecord {
    int16_t HotkeyScanCode = 0;
    uint16_t HookedSegment = 0;  // the segment of the resident copy whose handlers went in
    uint16_t StayedAt = 0;       // the segment of the copy that stayed resident
    int HookCount = 0;
    int UnhookCount = 0;
    bool PopupsLocked = false;
    FarPointer OldVectors[5] = {};
    std::vector<FarPointer> WaitStacks;  // stack segment and top of every wait for Esc
    std::function<void()> DuringWait;    // called as each wait for Esc begins
};

extern ResidentDoubleRecord ResidentDoubles;

// The vector numbers that the handlers take over, and the entry points the stand-in puts there.
constexpr uint8_t HookedVectors[5] = {0x09, 0x13, 0x1C, 0x21, 0x2F};
FarPointer HandlerEntry(int index);
// Where the stand-ins put IgnoreBreak and FailCriticalError: in the segment of the copy that hooked, or of our own.
FarPointer BreakEntry(uint16_t segment);
FarPointer CriticalErrorEntry(uint16_t segment);

void ResetResidentDoubles();

// The layout version that the stand-in of ResidentLayoutVersion gives.
constexpr uint16_t TestLayoutVersion = 0x3A50;
