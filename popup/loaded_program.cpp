// loaded_program.cpp — shows the loaded state, waits for Esc with Ctrl-Break held off, shows the unloading state.
#include "popup/loaded_program.h"

#include "core/settings.h"
#include "platform/platform.h"
#include "popup/wait_for_esc.h"
#include "screen/renderer.h"
#include "screen/video_mode.h"
#include "screen/window.h"

namespace {

constexpr uint16_t BreakVectorOffset = 0x23 * 4;

void SetBreakVector(const FarPointer& vector) {
    DisableInterrupts();
    CopyToFar(0, BreakVectorOffset, &vector, sizeof vector);
    EnableInterrupts();
}

}  // namespace

void RunLoadedProgram(uint16_t endSegment, uint16_t handle) {
    if (RestoreScreen) {
        RemoveWindow(handle);
    } else {
        WriteLines(LoadedLine, StatusRow, 1);
        WriteLines(LoadedHelpLines, HelpFirstRow, 2);
        DrawWindow();
    }

    // A Ctrl-C that DOS finds during the wait calls INT 23h through the loaded program's table while our PSP
    // is current: during the wait that must end no program.
    FarPointer breakVector;
    CopyFromFar(&breakVector, 0, BreakVectorOffset, sizeof breakVector);
    SetBreakVector(FarPointer{NearOffset(reinterpret_cast<const void*>(&IgnoreBreak)), DataSegment()});
    WaitForEsc(endSegment, WaitStackTop);
    SetBreakVector(breakVector);

    WriteLines(UnloadingLine, StatusRow, 1);
    DrawWindow();
}
