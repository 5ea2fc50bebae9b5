// loaded_program.h — the stretch of a pop-up while a captured program is loaded, until the user presses Esc.
#pragma once

#include <stdint.h>

constexpr uint16_t WaitStackTop = 0x0400;

// Puts our break and critical-error handlers over the loaded program's, shows that the program is loaded (or, with /r,
// takes the window off), waits on the wait stack at endSegment:0400h for Esc, then shows that it is being unloaded.
// handle is the open paging file.
void RunLoadedProgram(uint16_t endSegment, uint16_t handle);
