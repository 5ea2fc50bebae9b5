// stay_resident.h — the install's last step: it runs in the resident copy that stays and ends with function 31h.
#pragma once

#include <stdint.h>

extern "C" {
// Switches to the resident copy at residentSegment (whose PSP must be DOS's current one), frees blockToFree unless it
// is 0, lets the hotkey start pop-ups and keeps paragraphs of the copy's block resident.
[[noreturn]] void StayResident(uint16_t residentSegment, uint16_t blockToFree, uint16_t paragraphs);
}
