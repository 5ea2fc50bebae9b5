// extended_store.cpp — the store's extended memory block at install and the chaining of the busy stub into the
// driver's entry. A hookable entry starts with a short jump over three NOPs; each client that hooks it replaces
// those five bytes at the end of the chain with a far jump to its own stub, which starts the same way.
#include "install/extended_store.h"

#include "install/resident_copy.h"
#include "resident/resident_state.h"
#include "swap/paging_file.h"
#include "swap/store.h"

namespace {

constexpr uint8_t FarJump = 0xEA;
constexpr uint8_t ShortJump = 0xEB;
constexpr uint8_t Nop = 0x90;
constexpr uint16_t SmallestStoreKilobytes = ScreenAreaSize / 1024 + 2;

FarPointer JumpTarget(FarPointer at) {
    uint16_t offset = static_cast<uint16_t>(at.Offset + 1);
    return FarPointer{PeekWord(at.Segment, offset), PeekWord(at.Segment, static_cast<uint16_t>(offset + 2))};
}

// Follows the far jumps of earlier clients to the entry that still starts with its short jump.
FarPointer ChainEnd() {
    FarPointer at = XmsEntry;
    for (uint16_t k = 0; k < 256 && PeekByte(at.Segment, at.Offset) == FarJump; ++k) {
        at = JumpTarget(at);
    }
    return at;
}

bool Same(FarPointer a, FarPointer b) {
    return a.Offset == b.Offset && a.Segment == b.Segment;
}

}  // namespace

bool OpenExtendedStore() {
    if (!FindXmsDriver()) {
        return false;
    }
    FarPointer end = ChainEnd();
    if (PeekByte(end.Segment, end.Offset) != ShortJump) {
        return false;
    }
    uint16_t kilobytes = XmsLargestFree();
    if (kilobytes < SmallestStoreKilobytes) {
        return false;
    }
    DosResult block = XmsAllocate(kilobytes);
    if (block.Failed) {
        return false;
    }
    StoreInExtendedMemory = 1;
    StoreBlockHandle = block.Value;
    StoreBlockBytes = static_cast<uint32_t>(kilobytes) * 1024;
    return true;
}

void FitExtendedStore(uint32_t bytes) {
    // A driver that cannot shrink the block leaves it as it is; the moves are checked against the store all the same.
    XmsResize(StoreBlockHandle, static_cast<uint16_t>((bytes + 1023) / 1024));
    StoreBlockBytes = bytes;
}

void CloseExtendedStore() {
    if (StoreInExtendedMemory) {
        XmsFree(StoreBlockHandle);
        StoreInExtendedMemory = 0;
    }
}

void HookXmsDriver(uint16_t residentSegment) {
    FarPointer end = ChainEnd();
    int8_t displacement = static_cast<int8_t>(PeekByte(end.Segment, static_cast<uint16_t>(end.Offset + 1)));
    FarPointer previous = {static_cast<uint16_t>(end.Offset + 2 + displacement), end.Segment};
    // Both copies: the resident one runs the stub from the moment the jump is in, ours is copied over it at the end.
    OldXmsEntry = previous;
    WriteResident(residentSegment, OldXmsEntry, previous);
    DisableInterrupts();
    PokeWord(end.Segment, static_cast<uint16_t>(end.Offset + 1), NearOffset(reinterpret_cast<const void*>(&XmsHook)));
    PokeWord(end.Segment, static_cast<uint16_t>(end.Offset + 3), residentSegment);
    PokeByte(end.Segment, end.Offset, FarJump);
    EnableInterrupts();
}

FarPointer FindXmsHook(uint16_t residentSegment) {
    FarPointer hook = {NearOffset(reinterpret_cast<const void*>(&XmsHook)), residentSegment};
    FarPointer at = XmsEntry;
    for (uint16_t k = 0; k < 256 && PeekByte(at.Segment, at.Offset) == FarJump; ++k) {
        FarPointer target = JumpTarget(at);
        if (Same(target, hook)) {
            return PeekByte(hook.Segment, hook.Offset) == ShortJump ? at : FarPointer{0, 0};
        }
        at = target;
    }
    return FarPointer{0, 0};
}

void RemoveXmsHook(FarPointer at, FarPointer previous) {
    DisableInterrupts();
    PokeByte(at.Segment, at.Offset, ShortJump);
    PokeByte(at.Segment, static_cast<uint16_t>(at.Offset + 1), static_cast<uint8_t>(previous.Offset - at.Offset - 2));
    for (uint16_t k = 2; k < 5; ++k) {
        PokeByte(at.Segment, static_cast<uint16_t>(at.Offset + k), Nop);
    }
    EnableInterrupts();
}
