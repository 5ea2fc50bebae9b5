// store.h — where the screen area and the slots live: the paging file, or with /x one extended memory block.
// Both hold the same bytes at the same offsets; everything above this moves data through these calls only.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// Set by the install when the store is an extended memory block; the paging file is not used then.
extern uint8_t StoreInExtendedMemory;
extern uint16_t StoreBlockHandle;
// The store's length: every move is checked against it, as the file's length is checked before a slot is read.
extern uint32_t StoreBlockBytes;
// Where the next move in the block begins, as a file's position does.
extern uint32_t StorePosition;

// The paging file opened for reading and writing, or the block's handle.
DosResult OpenStore();
void CloseStore(uint16_t handle);
int16_t SeekStore(uint16_t handle, uint32_t offset);
// The store's length in bytes, -1 when it cannot be found.
int32_t StoreLength(uint16_t handle);
// One move of exactly length bytes between the store's position and segment:offset; the position advances.
// A move past the block's end is refused before any byte moves.
int16_t WriteStore(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length);
int16_t ReadStore(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length);
// The same, for the program's own data.
int16_t WriteStoreNear(uint16_t handle, const void* data, uint16_t length);
int16_t ReadStoreNear(uint16_t handle, void* data, uint16_t length);
