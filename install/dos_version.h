// dos_version.h — refuses a DOS too old for the resident part before anything else happens.
#pragma once

#include <stdint.h>

// The oldest DOS the resident part works with: its busy test reads the critical-error flag in the byte below InDOS,
// which DOS keeps there from 3.1 on.
constexpr uint16_t OldestDosVersion = 0x030A;

// Returns on DOS 3.1 or later; on an older DOS prints one line and ends with return code 1.
void RequireDosVersion();
