// colours.cpp — picks the video segment and the monochrome or colour scheme of the pop-up window.
#include "screen/colours.h"

#include "platform/platform.h"

uint16_t ScreenSegment;
uint8_t NormalAttribute;
uint8_t HighlightAttribute;
// Both are filled by InitAttributes at set-up.
PSP_TAIL AttributeRow NormalRow;
PSP_TAIL AttributeRow HighlightRow;
uint8_t* const AttributeRows[2] = {NormalRow, HighlightRow};

namespace {

constexpr uint16_t BiosDataSegment = 0x0040;
constexpr uint16_t BiosVideoModeOffset = 0x0049;
constexpr uint8_t MonochromeTextMode = 7;

}  // namespace

uint16_t VideoSegment() {
    return PeekByte(BiosDataSegment, BiosVideoModeOffset) == MonochromeTextMode ? MonochromeSegment : ColourSegment;
}

void InitAttributes() {
    if (ScreenSegment == MonochromeSegment) {
        NormalAttribute = 0x07;
        HighlightAttribute = 0x70;
    } else {
        NormalAttribute = 0x17;
        HighlightAttribute = 0x71;
    }
    for (uint16_t column = 0; column < WindowWidth; ++column) {
        NormalRow[column] = NormalAttribute;
        HighlightRow[column] = NormalAttribute;
    }
}
