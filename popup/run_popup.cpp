// run_popup.cpp — the pop-up driver: swaps the interrupted program out and a captured program in, and back.
#include "popup/run_popup.h"

#include "core/program_table.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "popup/loaded_program.h"
#include "popup/share_guard.h"
#include "screen/menu.h"
#include "screen/renderer.h"
#include "screen/video_mode.h"
#include "screen/window.h"
#include "swap/paging_file.h"
#include "swap/store.h"

namespace {

constexpr uint8_t EscCharacter = 0x1B;

// Reads the foreground's memory and table back from the scratch slot and puts the table in force once the bytes
// are the ones written: a file that fails its check is not read, and until the read succeeds the window says so
// and waits for Esc to try again. The foreground never resumes over memory that is not its own.
void SwapBack(const ProgramEntry& entry, uint16_t handle, uint16_t written) {
    uint16_t swapParagraphs = static_cast<uint16_t>(entry.Paragraphs + SwapExtraParagraphs);
    while (CheckPagingFile(handle) != 0 ||
           ReadSlot(handle, NextSlotOffset, WorkVectors, entry.ImageSegment, swapParagraphs) != 0 ||
           SlotCheck != written) {
        Trace("swap-back failed");
        WriteLines(SwapBackFailedLine, StatusRow, 1);
        DrawWindow();
        while (static_cast<uint8_t>(KeyboardReadKey()) != EscCharacter) {
        }
    }
    LoadVectors(WorkVectors);
    Trace("swap-back done");
}

// Swaps entry out of and back into the foreground's memory; returns 0 when the foreground is whole again.
int16_t LoadProgram(const ProgramEntry& entry, uint16_t handle) {
    WriteLines(LoadingLine, StatusRow, 1);
    DrawWindow();
    if (CheckPagingFile(handle) != 0) {
        Trace("paging file refused before the swap-out");
        CloseScreen(handle);
        CloseStore(handle);
        return -1;
    }
    SaveVectors(WorkVectors);
    LoadVectors(InstallVectors);
    uint16_t swapParagraphs = static_cast<uint16_t>(entry.Paragraphs + SwapExtraParagraphs);
    if (WriteSlot(handle, NextSlotOffset, WorkVectors, entry.ImageSegment, swapParagraphs) != 0) {
        Trace("swap-out failed");
        AbortPopup(WorkVectors, handle);
        return -1;
    }
    Trace("swap-out done");
    uint16_t written = SlotCheck;
    if (ReadSlot(handle, entry.SlotOffset, WorkVectors, entry.ImageSegment, entry.Paragraphs) != 0) {
        // Part of the image may be in: the foreground comes back from the scratch slot first.
        Trace("swap-in failed");
        SwapBack(entry, handle, written);
        AbortPopup(WorkVectors, handle);
        return -1;
    }
    LoadVectors(WorkVectors);
    Trace("swap-in done");
    RunLoadedProgram(entry.EndSegment, handle);
    LoadVectors(InstallVectors);
    SwapBack(entry, handle, written);
    return 0;
}

}  // namespace

extern "C" void RunPopup() {
    Trace("pop-up");
    DosResult opened = OpenStore();
    if (opened.Failed) {
        Trace("paging file missing");
        return;
    }
    uint16_t handle = opened.Value;
    // A file cut short, lengthened or replaced since the install is neither written nor read.
    if (CheckPagingFile(handle) != 0) {
        Trace("paging file refused");
        CloseStore(handle);
        return;
    }
    OpenScreen(handle);
    for (int16_t index; (index = RunMenu()) >= 0;) {
        if (SwapRegionHoldsShare(ProgramTable[index])) {
            continue;
        }
        if (LoadProgram(ProgramTable[index], handle) != 0) {
            return;
        }
    }
    CloseScreen(handle);
    CloseStore(handle);
    Trace("pop-up done");
}

void AbortPopup(const VectorSnapshot& vectors, uint16_t handle) {
    LoadVectors(vectors);
    CloseScreen(handle);
    CloseStore(handle);
}
