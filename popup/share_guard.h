// share_guard.h — tells whether loading a program would swap out SHARE, which DOS calls without a vector.
#pragma once

#include <stdint.h>

#include "core/program_table.h"

constexpr uint8_t ShareFunction = 0x10;  // INT 2Fh AH: SHARE's installed check, AL = 0 in and FFh out
constexpr uint8_t ShareInstalled = 0xFF;

// Whether SHARE is resident and its program block meets entry's swap region. DOS reaches SHARE through pointers
// in its own data, so a swap that takes SHARE's code away makes the next file call of DOS run whatever lies there.
// SHARE's block is the program block named SHARE (DOS 4 and later name them). Where no block carries the name, or
// the chain is damaged, only a SHARE that answered at the install counts as out of the way.
bool SwapRegionHoldsShare(const ProgramEntry& entry);
