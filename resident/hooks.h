// hooks.h — chains the keyboard, timer-tick, DOS and multiplex handlers in and out of the vector table.
#pragma once

#include <stdint.h>

extern "C" {
// Chains the four handlers in and fetches the InDOS address. Pop-ups stay locked until UnlockPopups.
void HookInterrupts(int16_t hotkeyScanCode);
// Writes back the four vectors that HookInterrupts found, whatever stands there now.
void UnhookInterrupts();
// Lets the hotkey start pop-ups: called once, right before the program goes resident.
void UnlockPopups();
}
