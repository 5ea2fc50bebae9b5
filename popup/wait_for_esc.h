// wait_for_esc.h — the wait of the loaded-program phase on the wait stack, and its Ctrl-Break handler.
#pragma once

#include <stdint.h>

extern "C" {
// Switches to stackSegment:stackTop, reads DOS console input until Esc, and switches back.
void WaitForEsc(uint16_t stackSegment, uint16_t stackTop);
// An interrupt handler that returns at once: INT 23h during the wait.
void IgnoreBreak();
}
