// loaded_program.cpp — shows the loaded state, waits for Esc under our error handlers, shows the unloading state.
#include "popup/loaded_program.h"

#include "core/settings.h"
#include "platform/platform.h"
#include "popup/error_vectors.h"
#include "popup/wait_for_esc.h"
#include "screen/renderer.h"
#include "screen/video_mode.h"
#include "screen/window.h"

void RunLoadedProgram(uint16_t endSegment, uint16_t handle) {
    // The loaded program's table holds the 23h and 24h that DOS gave it, and our PSP is the current one: a break
    // or an Abort in one of our calls or in a call of the program's own handlers would end Pagedock.
    TakeErrorVectors();
    if (RestoreScreen) {
        RemoveWindow(handle);
    } else {
        WriteLines(LoadedLine, StatusRow, 1);
        WriteLines(LoadedHelpLines, HelpFirstRow, 2);
        DrawWindow();
    }

    WaitForEsc(endSegment, WaitStackTop);

    WriteLines(UnloadingLine, StatusRow, 1);
    DrawWindow();
}
