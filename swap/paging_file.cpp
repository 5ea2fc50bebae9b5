// paging_file.cpp — slot and block transfers between the paging file and memory, in chunks of 4095 paragraphs.
#include "swap/paging_file.h"

#include "platform/platform.h"
#include "swap/store.h"

uint16_t SlotCheck;
uint32_t SlotFileLength;

namespace {

// Moves paragraphs from segment on, each chunk at offset 0 of its own segment so that no offset wraps, and
// carries SlotCheck on over each chunk once it has moved.
template <typename Transfer>
int16_t MoveParagraphs(uint16_t segment, uint16_t paragraphs, Transfer transfer) {
    while (paragraphs != 0) {
        // 4095 paragraphs are 65520 bytes, the most whole paragraphs that a 16-bit length can
        // hold; 4096 would wrap to 0. A slot of 10000 paragraphs moves as 4095, 4095 and 1810.
        uint16_t chunk = paragraphs < MaximumChunkParagraphs + 1 ? paragraphs : MaximumChunkParagraphs;
        uint16_t bytes = static_cast<uint16_t>(chunk * 16);
        if (transfer(segment, bytes) != 0) {
            return -1;
        }
        // The sum has to follow the transfer, because on a read the memory holds the slot's bytes
        // only from here on.
        SlotCheck = ChecksumFar(SlotCheck, segment, 0, bytes);
        segment = static_cast<uint16_t>(segment + chunk);
        paragraphs = static_cast<uint16_t>(paragraphs - chunk);
    }
    return 0;
}

uint32_t SlotEnd(uint32_t offset, uint16_t paragraphs) {
    // Widening before the multiplication keeps large slots right: 5000 paragraphs are 80000 bytes,
    // which 16 bits would cut to 14464.
    return offset + sizeof(VectorSnapshot) + static_cast<uint32_t>(paragraphs) * 16;
}

}  // namespace

int16_t WriteFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    return WriteStore(handle, segment, offset, length);
}

int16_t ReadFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    return ReadStore(handle, segment, offset, length);
}

int16_t WriteNear(uint16_t handle, const void* data, uint16_t length) {
    return WriteStoreNear(handle, data, length);
}

int16_t ReadNear(uint16_t handle, void* data, uint16_t length) {
    return ReadStoreNear(handle, data, length);
}

int16_t WriteSlot(uint16_t handle, uint32_t offset, const VectorSnapshot& vectors, uint16_t segment,
                  uint16_t paragraphs) {
    if (SeekStore(handle, offset) != 0) {
        return -1;
    }
    if (WriteNear(handle, &vectors, sizeof vectors) != 0) {
        return -1;
    }
    // Starts from 0 over the snapshot, just as ReadSlot does, so that the same bytes give the same
    // SlotCheck in both directions.
    SlotCheck = ChecksumNear(0, &vectors, sizeof vectors);
    return MoveParagraphs(segment, paragraphs, [handle](uint16_t chunkSegment, uint16_t bytes) {
        return WriteFar(handle, chunkSegment, 0, bytes);
    });
}

int16_t ReadSlot(uint16_t handle, uint32_t offset, VectorSnapshot& vectors, uint16_t segment, uint16_t paragraphs) {
    int32_t length = StoreLength(handle);
    SlotFileLength = static_cast<uint32_t>(length);
    // The comparison is signed so that a StoreLength of -1 counts as too short; unsigned, it would
    // pass as a huge file.
    if (length < static_cast<int32_t>(SlotEnd(offset, paragraphs))) {
        return -1;
    }
    // Needed even for offsets already reached, as finding a file's length leaves its position at
    // the end. A failure after this point can leave vectors and part of the memory overwritten.
    if (SeekStore(handle, offset) != 0) {
        return -1;
    }
    if (ReadNear(handle, &vectors, sizeof vectors) != 0) {
        return -1;
    }
    SlotCheck = ChecksumNear(0, &vectors, sizeof vectors);
    return MoveParagraphs(segment, paragraphs, [handle](uint16_t chunkSegment, uint16_t bytes) {
        return ReadFar(handle, chunkSegment, 0, bytes);
    });
}

int16_t CheckPagingFile(uint16_t handle) {
    // With 0 paragraphs the chunk loop never runs, so segment 0 is not touched and SlotCheck
    // covers the snapshot alone, while SlotFileLength is still the whole store's length.
    if (ReadSlot(handle, ScreenAreaSize, WorkVectors, 0, 0) != 0) {
        return -1;
    }
    return SlotFileLength == PagingFileLength && SlotCheck == PagingFileCheck ? 0 : -1;
}
