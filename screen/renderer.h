// renderer.h — draws the window into text video memory and saves and restores the screen area under it.
#pragma once

#include <stdint.h>

#include "screen/window.h"

// Where the window lies on an 80-column screen.
constexpr uint16_t WindowTop = 5;
constexpr uint16_t WindowBottom = 19;
constexpr uint16_t WindowLeft = 16;
constexpr uint16_t WindowRight = 63;

constexpr uint16_t ScreenSaveBufferSize = 1440;  // 15 rows of 48 character and attribute pairs

// The screen area under the window, or the adapter state in a pop-up that switched the video mode.
extern uint8_t ScreenSaveBuffer[ScreenSaveBufferSize];

// The offset of the active display page in video memory, as the BIOS keeps it.
uint16_t PageOffset();

// The whole window at the segment the current BIOS mode implies, rows top to bottom and columns left to right: first
// every character, then every attribute.
void DrawWindow();

// Copy height rows of width cells at screen column and row between ScreenSegment and buffer.
void SaveRect(uint8_t* buffer, uint16_t column, uint16_t row, uint16_t width, uint16_t height);
void RestoreRect(const uint8_t* buffer, uint16_t column, uint16_t row, uint16_t width, uint16_t height);
