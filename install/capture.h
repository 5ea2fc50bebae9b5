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

// The segment of the first memory control block, as DOS's list of lists gives it.
uint16_t FirstMemoryBlock();

// Remembers the program segment prefix of every program main block in the chain, right before a RunProgram, so
// that FindOwnedBlocks can tell the program that this run leaves behind from every program that was there before.
void NoteResidentPrograms();

enum FindResult : int16_t {
    ProgramFound = 0,    // psp, imageSegment and endSegment filled in
    NoProgramLeft = -1,  // no new program main block, or a damaged chain: nothing filled in
    ProgramSplit = -2,   // only psp filled in: the program's blocks lie both below and above A000h
};

// Finds the program that went resident since NoteResidentPrograms: the last program main block in the chain whose
// prefix was not there then. Its memory runs from the header of its lowest block to the paragraph past its highest
// block, wherever in the chain they lie, below or above our own. A damaged chain (a header neither 'M' nor 'Z', or a
// chain that runs past FFFFh) counts as no program.
int16_t FindOwnedBlocks(uint16_t& psp, uint16_t& imageSegment, uint16_t& endSegment);

// Frees every block that the program with this prefix owns, and nothing else: blocks of DOS (owner 0008h) or of any
// other program are never freed. A damaged chain ends the walk at the damage.
void ReleaseBlocks(uint16_t psp);

// The paragraph past the end of the memory DOS manages around segment: for conventional memory the end of the last
// block below A000h (where the BIOS's extended data or video memory begins), for upper memory the end of the chain.
// 0 when the chain is damaged.
uint16_t MemoryTop(uint16_t segment);
