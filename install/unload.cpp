// unload.cpp — /u: checks every row of the resident copy's hook table against the vector table, then undoes the
// install: vectors, driver chain, store, memory.
#include "install/unload.h"

#include "core/settings.h"
#include "install/extended_store.h"
#include "install/messages.h"
#include "install/output.h"
#include "install/resident_copy.h"
#include "install/upper_memory.h"
#include "platform/platform.h"
#include "resident/hook_table.h"
#include "resident/resident_state.h"
#include "swap/store.h"

namespace {

// Takes the resident copy out of memory in two stages. Every refusal comes before the first write
// to the copy or the vector table, so a refused unload leaves the hooks in place. After that the
// order matters: the saved vectors, XMS entry, block handle, path and environment segment are all
// read from the copy, so its own block is freed last.
constexpr uint16_t EnvironmentSegmentOffset = 0x2C;

// The saved previous vectors exist in the copy's table; this program's HookTable gives only the
// offset and the row count.
HookRow ReadRow(uint16_t segment, uint16_t k) {
    HookRow row;
    CopyFromFar(&row, segment, static_cast<uint16_t>(NearOffset(HookTable) + k * sizeof(HookRow)), sizeof row);
    return row;
}

// A real-mode vector takes four bytes, offset before segment: vector 21h lies at 84h.
uint16_t VectorOffset(uint8_t vector) {
    return static_cast<uint16_t>(vector * 4);
}

// One changed vector is enough to refuse: a program that hooked in later may still chain to the
// copy, and would jump into freed memory.
bool VectorsStillOurs(uint16_t segment) {
    for (uint16_t k = 0; k < CountHookRows(); ++k) {
        HookRow row = ReadRow(segment, k);
        if (PeekWord(0, VectorOffset(row.Vector)) != row.Handler ||
            PeekWord(0, static_cast<uint16_t>(VectorOffset(row.Vector) + 2)) != segment) {
            return false;
        }
    }
    return true;
}

// Offset and segment go in as two writes, so the caller keeps interrupts off; one arriving in
// between would follow a mixed address.
void PutVectorsBack(uint16_t segment) {
    for (uint16_t k = 0; k < CountHookRows(); ++k) {
        HookRow row = ReadRow(segment, k);
        PokeWord(0, VectorOffset(row.Vector), row.Previous.Offset);
        PokeWord(0, static_cast<uint16_t>(VectorOffset(row.Vector) + 2), row.Previous.Segment);
    }
}

[[noreturn]] void Refuse(const char* line) {
    PrintLine(line);
    ErrorExit();
}

}  // namespace

void Unload() {
    uint16_t segment = FindResidentCopy();
    if (ReadResident(segment, Busy) != 0) {
        Refuse(ErrorUnloadInPopup);
    }
    bool extended = ReadResident(segment, StoreInExtendedMemory) != 0;
    FarPointer xmsHook = {0, 0};
    if (extended) {
        // The driver has to be found before its chain is searched; segment 0 in the answer means
        // the copy's hook was not found.
        if (!FindXmsDriver() || (xmsHook = FindXmsHook(segment)).Segment == 0) {
            Refuse(ErrorHookedSince);
        }
    }
    if (!VectorsStillOurs(segment)) {
        Refuse(ErrorHookedSince);
    }

    // From here on the copy must not start a pop-up: its memory is about to be freed.
    WriteResident(segment, Busy, uint8_t{1});
    DisableInterrupts();
    PutVectorsBack(segment);
    EnableInterrupts();
    if (extended) {
        // The driver's chain must stop leading into the copy before the copy's memory is given
        // back.
        RemoveXmsHook(xmsHook, ReadResident(segment, OldXmsEntry));
        XmsFree(ReadResident(segment, StoreBlockHandle));
    } else {
        char path[PagingFilePathSize];
        CopyFromFar(path, segment, NearOffset(PagingFilePath), sizeof path);
        path[PagingFilePathSize - 1] = '\0';
        DosDelete(path);
    }
    // Offset 2Ch of the PSP holds the environment's segment; 0 means there is none to free.
    uint16_t environment = PeekWord(segment, EnvironmentSegmentOffset);
    if (environment != 0) {
        DosFreeMemory(environment);
    }
    if (segment >= UpperMemoryStart) {
        AllocationSettings saved;
        // Saving and restoring around the call leaves DOS's allocation settings as they were
        // before the unload.
        SaveAllocation(saved);
        ReturnUpperBlock(segment);
        RestoreAllocation(saved);
    } else {
        DosFreeMemory(segment);
    }
    PrintLine(UnloadedLine);
    DosTerminate(0);
}
