// store.cpp — the store's two backends: DOS file calls on the paging file, or XMS moves within one block.
#include "swap/store.h"

#include "core/settings.h"

namespace {

int16_t Complete(DosResult result, uint16_t length) {
    return (!result.Failed && result.Value == length) ? 0 : -1;
}

// Whether length bytes from the position lie inside the block; the position then advances past them.
bool TakeBlockRange(uint16_t length, uint32_t& position) {
    if (StorePosition > StoreBlockBytes || length > StoreBlockBytes - StorePosition) {
        return false;
    }
    position = StorePosition;
    StorePosition += length;
    return true;
}

int16_t MoveFar(bool toBlock, uint16_t segment, uint16_t offset, uint16_t length) {
    uint32_t position;
    return TakeBlockRange(length, position) && XmsMoveFar(toBlock, StoreBlockHandle, position, segment, offset, length)
               ? 0
               : -1;
}

int16_t MoveNear(bool toBlock, void* data, uint16_t length) {
    uint32_t position;
    return TakeBlockRange(length, position) && XmsMoveNear(toBlock, StoreBlockHandle, position, data, length) ? 0 : -1;
}

}  // namespace

DosResult OpenStore() {
    if (StoreInExtendedMemory) {
        return DosResult{false, StoreBlockHandle};
    }
    return DosOpen(PagingFilePath, ReadWriteAccess);
}

void CloseStore(uint16_t handle) {
    if (!StoreInExtendedMemory) {
        DosClose(handle);
    }
}

int16_t SeekStore(uint16_t handle, uint32_t offset) {
    if (StoreInExtendedMemory) {
        StorePosition = offset;
        return 0;
    }
    return DosSeek(handle, SeekFromStart, offset).Failed ? -1 : 0;
}

int32_t StoreLength(uint16_t handle) {
    if (StoreInExtendedMemory) {
        return static_cast<int32_t>(StoreBlockBytes);
    }
    SeekResult end = DosSeek(handle, SeekFromEnd, 0);
    return end.Failed ? -1 : static_cast<int32_t>(end.Position);
}

int16_t WriteStore(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    if (StoreInExtendedMemory) {
        return MoveFar(true, segment, offset, length);
    }
    return Complete(DosWriteFar(handle, segment, offset, length), length);
}

int16_t ReadStore(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    if (StoreInExtendedMemory) {
        return MoveFar(false, segment, offset, length);
    }
    return Complete(DosReadFar(handle, segment, offset, length), length);
}

int16_t WriteStoreNear(uint16_t handle, const void* data, uint16_t length) {
    if (StoreInExtendedMemory) {
        return MoveNear(true, const_cast<void*>(data), length);
    }
    return Complete(DosWrite(handle, data, length), length);
}

int16_t ReadStoreNear(uint16_t handle, void* data, uint16_t length) {
    if (StoreInExtendedMemory) {
        return MoveNear(false, data, length);
    }
    return Complete(DosRead(handle, data, length), length);
}
