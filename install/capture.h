// capture.h — runs a listed program, finds the memory it left resident in the block chain, and frees it again.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// The load-and-execute parameter block: the program gets a copy of our environment, the command tail
// that RunProgram is given, and both FCB pointers 0000:0000.
extern ExecParameterBlock ExecParameters;

// Runs the program at path (NUL-terminated) with commandTail (a DOS command tail), both in our own data,
// through DOS function 4Bh. 0 once DOS has run it (it has ended, resident or not), -1 when DOS refused it.
int16_t RunProgram(const char* path, const char* commandTail);

// Finds the memory of the program that went resident last above our own program segment prefix: from the
// header of its lowest block to the paragraph past its highest block. 0 with both filled in; -1 with both
// untouched when no program main block lies above ours, or when the chain is damaged (a header neither
// 'M' nor 'Z', or a chain that runs past FFFFh).
int16_t FindOwnedBlocks(uint16_t& imageSegment, uint16_t& endSegment);

// Frees every allocated block whose header lies at or above fromSegment and above our own program segment
// prefix, whoever owns it. A damaged chain ends the walk at the damage.
void ReleaseBlocks(uint16_t fromSegment);
