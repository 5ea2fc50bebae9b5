// paging_file.h — the paging file's regions and the routines that move slots and raw blocks between it and memory.
#pragma once

#include <stdint.h>

#include "core/settings.h"
#include "swap/store_layout.h"
#include "swap/vectors.h"

constexpr uint32_t ScreenAreaSize = STORE_SCREEN_AREA_BYTES;
constexpr uint16_t MaximumChunkParagraphs = STORE_CHUNK_PARAGRAPHS;
constexpr uint16_t SwapExtraParagraphs = STORE_SWAP_EXTRA_PARAGRAPHS;

// One DOS write or read of length bytes at segment:offset (Far) or in the program's own data (Near).
// Succeeds only when DOS reports no error and moves exactly length bytes.
int16_t WriteFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length);
int16_t ReadFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length);
int16_t WriteNear(uint16_t handle, const void* data, uint16_t length);
int16_t ReadNear(uint16_t handle, void* data, uint16_t length);

// A slot is a vector snapshot followed by paragraphs x 16 bytes of memory from segment:0000.
int16_t WriteSlot(uint16_t handle, uint32_t offset, const VectorSnapshot& vectors, uint16_t segment,
                  uint16_t paragraphs);
// Refuses, before touching anything, a file too short to hold the whole slot.
int16_t ReadSlot(uint16_t handle, uint32_t offset, VectorSnapshot& vectors, uint16_t segment, uint16_t paragraphs);
// The check value of the bytes that the last WriteSlot or ReadSlot moved (ChecksumFar's rule), set when it succeeds.
extern uint16_t SlotCheck;
// The length of the file as the last ReadSlot found it.
extern uint32_t SlotFileLength;

// 0 when the file still has the length and check value that the install recorded (PagingFileLength,
// PagingFileCheck); reads the first slot's vectors into WorkVectors.
int16_t CheckPagingFile(uint16_t handle);
