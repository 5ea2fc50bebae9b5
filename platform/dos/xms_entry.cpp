// xms_entry.cpp — the extended memory driver's entry point, found by the install and called by every pop-up.
#include "platform/platform.h"

FarPointer XmsEntry;
