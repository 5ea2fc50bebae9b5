// hook_table.h — the rows of the vectors that Pagedock takes over, as they lie in the resident state.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// One row: the vector number, the offset of our handler in the resident segment, the handler found there.
struct HookRow {
    uint8_t Vector;
    uint16_t Handler;
    FarPointer Previous;
} __attribute__((packed));

extern "C" {
extern HookRow HookTable[];
// The number of rows in the table.
uint16_t CountHookRows();
}
