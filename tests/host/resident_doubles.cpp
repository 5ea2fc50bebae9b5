// resident_doubles.cpp — host stand-ins for the assembly routines: hooking, the wait for Esc and the error handlers.
#include "resident_doubles.h"

#include "install/hooks.h"
#include "platform/sim/sim.h"
#include "popup/error_vectors.h"
#include "popup/wait_for_esc.h"
#include "resident/hook_table.h"
#include "resident/install_check.h"
#include "resident/resident_state.h"
#include "resident/stay_resident.h"

ResidentDoubleRecord ResidentDoubles;

// The resident state that the transient part reads in a resident copy; the handler offsets are HandlerEntry's.
HookRow HookTable[5] = {
    {0x09, 0xF009, {}}, {0x13, 0xF013, {}}, {0x1C, 0xF01C, {}}, {0x21, 0xF021, {}}, {0x2F, 0xF02F, {}}};
uint8_t Busy;
FarPointer OldXmsEntry;
uint8_t XmsBusy;

void XmsHook() {}

uint16_t CountHookRows() {
    return 5;
}

uint16_t ResidentLayoutVersion() {
    return TestLayoutVersion;
}

namespace {

FarPointer ReadVector(uint8_t number) {
    return FarPointer{PeekWord(0, static_cast<uint16_t>(number * 4)),
                      PeekWord(0, static_cast<uint16_t>(number * 4 + 2))};
}

void WriteVector(uint8_t number, FarPointer vector) {
    PokeWord(0, static_cast<uint16_t>(number * 4), vector.Offset);
    PokeWord(0, static_cast<uint16_t>(number * 4 + 2), vector.Segment);
}

}  // namespace

FarPointer HandlerEntry(int index) {
    return FarPointer{static_cast<uint16_t>(0xF000 + HookedVectors[index]), DataSegment()};
}

FarPointer BreakEntry(uint16_t segment) {
    return FarPointer{NearOffset(reinterpret_cast<const void*>(&IgnoreBreak)), segment};
}

FarPointer CriticalErrorEntry(uint16_t segment) {
    return FarPointer{NearOffset(reinterpret_cast<const void*>(&FailCriticalError)), segment};
}

void ResetResidentDoubles() {
    ResidentDoubles = ResidentDoubleRecord();
    for (HookRow& row : HookTable) {
        row.Previous = FarPointer{};
    }
    Busy = 0;
    OldXmsEntry = FarPointer{};
    XmsBusy = 0;
}

void HookInterrupts(int16_t hotkeyScanCode, uint16_t residentSegment) {
    ResidentDoubles.HotkeyScanCode = hotkeyScanCode;
    ResidentDoubles.HookedSegment = residentSegment;
    ++ResidentDoubles.HookCount;
    ResidentDoubles.PopupsLocked = true;
    for (int i = 0; i < 5; ++i) {
        ResidentDoubles.OldVectors[i] = ReadVector(HookedVectors[i]);
        HookTable[i].Previous = ResidentDoubles.OldVectors[i];
        WriteVector(HookedVectors[i], FarPointer{HandlerEntry(i).Offset, residentSegment});
    }
    WriteVector(0x23, BreakEntry(residentSegment));
    WriteVector(0x24, CriticalErrorEntry(residentSegment));
}

void UnhookInterrupts() {
    ++ResidentDoubles.UnhookCount;
    for (int i = 0; i < 5; ++i) {
        WriteVector(HookedVectors[i], ResidentDoubles.OldVectors[i]);
    }
    WriteVector(0x23, FarPointer{PeekWord(ProgramPsp, 0x0E), PeekWord(ProgramPsp, 0x10)});
    WriteVector(0x24, FarPointer{PeekWord(ProgramPsp, 0x12), PeekWord(ProgramPsp, 0x14)});
}

void StayResident(uint16_t residentSegment, uint16_t blockToFree, uint16_t paragraphs) {
    ResidentDoubles.StayedAt = residentSegment;
    if (blockToFree != 0) {
        DosFreeMemory(blockToFree);
    }
    ResidentDoubles.PopupsLocked = false;
    DosKeepResident(0, paragraphs);
}

void WaitForEsc(uint16_t stackSegment, uint16_t stackTop) {
    ResidentDoubles.WaitStacks.push_back(FarPointer{stackTop, stackSegment});
    if (ResidentDoubles.DuringWait) {
        ResidentDoubles.DuringWait();
    }
    for (;;) {
        if (sim::Pc().Keys.empty()) {
            throw sim::KeyboardEmpty{};
        }
        uint16_t key = sim::Pc().Keys.front();
        sim::Pc().Keys.pop_front();
        if (static_cast<uint8_t>(key) == 0x1B) {
            return;
        }
    }
}

void TakeErrorVectors() {
    WriteVector(0x23, BreakEntry(DataSegment()));
    WriteVector(0x24, CriticalErrorEntry(DataSegment()));
}

void IgnoreBreak() {}

void FailCriticalError() {}
