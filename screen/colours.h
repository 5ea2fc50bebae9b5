// colours.h — the video segment of the pop-up window and its two colour attributes.
#pragma once

#include <stdint.h>

constexpr uint16_t MonochromeSegment = 0xB000;
constexpr uint16_t ColourSegment = 0xB800;
constexpr uint16_t WindowWidth = 48;

extern uint16_t ScreenSegment;
extern uint8_t NormalAttribute;
extern uint8_t HighlightAttribute;

// B000h when the BIOS video mode is 7 (monochrome), otherwise B800h; reads the BIOS data area every time.
uint16_t VideoSegment();
