// colours.cpp — the video segment and the colours of the pop-up window.
#include "screen/colours.h"

#include "platform/platform.h"

uint16_t ScreenSegment;
uint8_t NormalAttribute;
uint8_t HighlightAttribute;
