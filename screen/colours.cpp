// colours.cpp — the video segment and the colours of the pop-up window.
#include "screen/colours.h"

#include "platform/platform.h"

uint16_t ScreenSegment;
uint8_t NormalAttribute;
uint8_t HighlightAttribute;
// Both are filled by InitAttributes at set-up.
PSP_TAIL AttributeRow NormalRow;
PSP_TAIL AttributeRow HighlightRow;
uint8_t* const AttributeRows[2] = {NormalRow, HighlightRow};
