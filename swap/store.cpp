// store.cpp — the store's two backends: DOS file calls on the paging file, or XMS moves within one block.
#include "swap/store.h"

#include "core/settings.h"
#include "platform/platform.h"

namespace {

// One move at the store's position: of the program's own data when data is not null, else at segment:offset.
// A move past the block's end is refused before the driver is called.
EXTENDED_PART __attribute__((noinline)) int16_t MoveBlock(bool toBlock, uint16_t segment, uint16_t offset, void* data,
                                                          uint16_t length) {
    uint32_t position = StorePosition;
    // The first test keeps the subtraction from wrapping below zero. In a block of 1000 bytes at
    // position 900, a length of 100 passes and 101 is refused.
    if (position > StoreBlockBytes || length > StoreBlockBytes - position) {
        return -1;
    }
    bool moved = data != nullptr ? XmsMoveNear(toBlock, StoreBlockHandle, position, data, length)
                                 : XmsMoveFar(toBlock, StoreBlockHandle, position, segment, offset, length);
    if (!moved) {
        return -1;
    }
    // Advances only after a successful move, so a failed one leaves the position where it was.
    StorePosition = position + length;
    return 0;
}

__attribute__((noinline)) int16_t Complete(DosResult result, uint16_t length) {
    // DOS can report success with a smaller count, as on a full disk or at the end of a file, so
    // the count must match too.
    return (!result.Failed && result.Value == length) ? 0 : -1;
}

}  // namespace

DosResult OpenStore() {
    if (StoreInExtendedMemory) {
        // The block's handle takes the place of a file handle, so callers need no case of their
        // own. StorePosition keeps its old value, so seek before the first move.
        return DosResult{false, StoreBlockHandle};
    }
    return DosOpen(PagingFilePath, ReadWriteAccess);
}

void CloseStore(uint16_t handle) {
    // The extended memory block stays allocated, with its contents, for the next OpenStore.
    if (!StoreInExtendedMemory) {
        DosClose(handle);
    }
}

int16_t SeekStore(uint16_t handle, uint32_t offset) {
    if (StoreInExtendedMemory) {
        // Any offset is accepted here; one beyond the block's end makes the next move fail in
        // MoveBlock.
        StorePosition = offset;
        return 0;
    }
    return DosSeek(handle, SeekFromStart, offset).Failed ? -1 : 0;
}

int32_t StoreLength(uint16_t handle) {
    if (StoreInExtendedMemory) {
        return static_cast<int32_t>(StoreBlockBytes);
    }
    // Moves the file's position to its end, whereas the block's StorePosition stays put; callers
    // must seek again before they transfer.
    SeekResult end = DosSeek(handle, SeekFromEnd, 0);
    return end.Failed ? -1 : static_cast<int32_t>(end.Position);
}

int16_t WriteStore(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    if (StoreInExtendedMemory) {
        return MoveBlock(true, segment, offset, nullptr, length);
    }
    return Complete(DosWriteFar(handle, segment, offset, length), length);
}

int16_t ReadStore(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    if (StoreInExtendedMemory) {
        return MoveBlock(false, segment, offset, nullptr, length);
    }
    return Complete(DosReadFar(handle, segment, offset, length), length);
}

int16_t WriteStoreNear(uint16_t handle, const void* data, uint16_t length) {
    if (StoreInExtendedMemory) {
        // The cast only fits the parameter that both directions share: with toBlock true, data is
        // the source.
        return MoveBlock(true, 0, 0, const_cast<void*>(data), length);
    }
    return Complete(DosWrite(handle, data, length), length);
}

int16_t ReadStoreNear(uint16_t handle, void* data, uint16_t length) {
    if (StoreInExtendedMemory) {
        // data must not be null, since MoveBlock would take that as a far move and use the address
        // 0:0 passed here.
        return MoveBlock(false, 0, 0, data, length);
    }
    return Complete(DosRead(handle, data, length), length);
}
