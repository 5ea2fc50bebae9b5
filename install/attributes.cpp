// attributes.cpp — picks the monochrome or colour scheme of the pop-up window once, at set-up.
#include "install/attributes.h"

#include "screen/colours.h"

void InitAttributes() {
    if (ScreenSegment == MonochromeSegment) {
        NormalAttribute = 0x07;
        HighlightAttribute = 0x70;
    } else {
        NormalAttribute = 0x17;
        HighlightAttribute = 0x71;
    }
}
