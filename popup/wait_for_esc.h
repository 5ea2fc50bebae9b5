// wait_for_esc.h — the wait of the loaded-program phase on the wait stack.
#pragma once

#include <stdint.h>

extern "C" {
// Switches to stackSegment:stackTop, reads DOS console input until Esc, and switches back.
void WaitForEsc(uint16_t stackSegment, uint16_t stackTop);
}
