// run_popup.h — one whole pop-up: the menu, and for each chosen program the swap out, in and back.
#pragma once

#include <stdint.h>

#include "swap/vectors.h"

extern "C" void RunPopup();

// Ends a pop-up whose swap failed: puts vectors in force, restores the screen and closes the file.
void AbortPopup(const VectorSnapshot& vectors, uint16_t handle);
