// settings.h — what the install decides once and every pop-up reads: the paging file, the hotkey and the screen
// options.
#pragma once

#include <stdint.h>

constexpr uint16_t PagingFilePathSize = 32;

extern char PagingFilePath[PagingFilePathSize];
extern int16_t HotkeyScanCode;
extern uint8_t RestoreScreen;  // /r: the window comes off the screen while a program is loaded
extern uint8_t KeepVideoMode;  // /v: a pop-up never switches the video mode

// The offset of the next slot during the install; afterwards the offset of the scratch slot.
extern uint32_t NextSlotOffset;
// What the install found of the paging file it wrote: its length, and the check value of the first program slot's
// vectors, which nothing rewrites afterwards. Every pop-up compares the file with them before it moves anything.
extern uint32_t PagingFileLength;
extern uint16_t PagingFileCheck;

// The first memory control block, for the resident part's walk of the chain (it has no list of lists of its own).
extern uint16_t FirstBlockHeader;
// SHARE answered at the install, so it lies below the memory of every captured program.
extern uint8_t ShareLoadedFirst;
