// resident_state.h — the parts of the resident state that the transient part reads or writes in a resident copy.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

extern "C" {
extern uint8_t Busy;  // 1 while a pop-up runs, and from the hooks until the install has gone resident
// The stub chained into the extended memory driver's entry, the entry it goes on to, and its in-driver flag.
void XmsHook();
extern FarPointer OldXmsEntry;
extern uint8_t XmsBusy;
}
