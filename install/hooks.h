// hooks.h — chains the keyboard, timer-tick, DOS and multiplex handlers in and out of the vector table.
#pragma once

#include <stdint.h>

extern "C" {
// Chains the handlers of the hook table of the resident copy at residentSegment in and fetches the InDOS address; a
// copy other than our own gets the resident part first. Pop-ups stay locked until StayResident.
void HookInterrupts(int16_t hotkeyScanCode, uint16_t residentSegment);
// Writes back the vectors that HookInterrupts found, down the hook table, whatever stands there now.
void UnhookInterrupts();
}
