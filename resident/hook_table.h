// hook_table.h — the rows of the vectors that Pagedock takes over, as they lie in the resident state.
#pragma once

#include <stdint.h>

#include <stddef.h>

#include "core/shared_layout.h"
#include "platform/platform.h"

// One row: the vector number, the offset of our handler in the resident segment, the handler found there.
struct HookRow {
    uint8_t Vector;
    uint16_t Handler;
    FarPointer Previous;
} __attribute__((packed));
static_assert(offsetof(HookRow, Handler) == HOOK_ROW_HANDLER, "the hooks read a row's handler here");
static_assert(offsetof(HookRow, Previous) == HOOK_ROW_PREVIOUS, "the hooks and the handlers keep the previous here");
static_assert(sizeof(HookRow) == HOOK_ROW_BYTES, "the hooks step through the table row by row");

extern "C" {
extern HookRow HookTable[];
// The number of rows in the table.
uint16_t CountHookRows();
}
