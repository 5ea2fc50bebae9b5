// store_state.cpp — the store's resident settings: which backend, the block, and the position in it.
#include "swap/store.h"

uint8_t StoreInExtendedMemory;
uint16_t StoreBlockHandle;
uint32_t StoreBlockBytes;
uint32_t StorePosition;
