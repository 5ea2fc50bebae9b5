// extended_store.h — /x: the store in one extended memory block of its own, and the stub in the driver's entry.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// Takes the largest free extended memory block as the store, when a driver is there, its entry can be hooked, and
// the block holds at least the screen area and two vector tables. Returns whether it did; otherwise nothing changed
// and the paging file is used.
bool OpenExtendedStore();
// Cuts the block down to the store's final length, which every later move is checked against.
void FitExtendedStore(uint32_t bytes);
// Gives the block back, when the store is one.
void CloseExtendedStore();

// Chains XmsHook of the resident copy at residentSegment in at the end of the chain of the driver's clients.
void HookXmsDriver(uint16_t residentSegment);
// Where the far jump to the resident copy's XmsHook stands, when the copy is still the last client of the chain;
// otherwise {0, 0}.
FarPointer FindXmsHook(uint16_t residentSegment);
// Puts the short jump back at the place FindXmsHook gave, so that the chain goes on to previous as before.
void RemoveXmsHook(FarPointer at, FarPointer previous);
