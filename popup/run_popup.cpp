// run_popup.cpp — the pop-up driver: swaps the interrupted program out and a captured program in, and back.
#include "popup/run_popup.h"

#include "core/program_table.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "popup/loaded_program.h"
#include "screen/menu.h"
#include "screen/renderer.h"
#include "screen/video_mode.h"
#include "screen/window.h"
#include "swap/paging_file.h"
#include "swap/store.h"

namespace {

// Swaps entry out of and back into the foreground's memory; returns 0 when the foreground is whole again.
int16_t LoadProgram(const ProgramEntry& entry, uint16_t handle) {
    WriteLines(LoadingLine, StatusRow, 1);
    DrawWindow();
    SaveVectors(WorkVectors);
    LoadVectors(InstallVectors);
    uint16_t swapParagraphs = static_cast<uint16_t>(entry.Paragraphs + SwapExtraParagraphs);
    if (WriteSlot(handle, NextSlotOffset, WorkVectors, entry.ImageSegment, swapParagraphs) != 0) {
        AbortPopup(WorkVectors, handle);
        return -1;
    }
    if (ReadSlot(handle, entry.SlotOffset, WorkVectors, entry.ImageSegment, entry.Paragraphs) != 0) {
        // The foreground's memory and table are still whole in the scratch slot: bring them back first.
        bool restored = ReadSlot(handle, NextSlotOffset, WorkVectors, entry.ImageSegment, swapParagraphs) == 0;
        AbortPopup(restored ? WorkVectors : InstallVectors, handle);
        return -1;
    }
    LoadVectors(WorkVectors);
    RunLoadedProgram(entry.EndSegment, handle);
    LoadVectors(InstallVectors);
    if (ReadSlot(handle, NextSlotOffset, WorkVectors, entry.ImageSegment, swapParagraphs) != 0) {
        AbortPopup(InstallVectors, handle);
        return -1;
    }
    LoadVectors(WorkVectors);
    return 0;
}

}  // namespace

extern "C" void RunPopup() {
    DosResult opened = OpenStore();
    if (opened.Failed) {
        return;
    }
    uint16_t handle = opened.Value;
    OpenScreen(handle);
    for (int16_t index; (index = RunMenu()) >= 0;) {
        if (LoadProgram(ProgramTable[index], handle) != 0) {
            return;
        }
    }
    CloseScreen(handle);
    CloseStore(handle);
}

void AbortPopup(const VectorSnapshot& vectors, uint16_t handle) {
    LoadVectors(vectors);
    CloseScreen(handle);
    CloseStore(handle);
}
