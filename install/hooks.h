// hooks.h — chains the handlers of the hook table and the error handlers in and out of the vector table.
#pragma once

#include <stdint.h>

extern "C" {
// Chains the handlers of the hook table of the resident copy at residentSegment in, puts its break and
// critical-error handlers in vectors 23h and 24h and fetches the InDOS address; a copy other than our own gets the
// resident part first. Pop-ups stay locked until StayResident.
void HookInterrupts(int16_t hotkeyScanCode, uint16_t residentSegment);
// Writes back the vectors that HookInterrupts found, down the hook table, whatever stands there now, and 23h and 24h
// from our PSP.
void UnhookInterrupts();
}
