// video_segment.cpp — which text video segment the BIOS video mode implies.
#include "platform/platform.h"
#include "screen/colours.h"

namespace {

constexpr uint16_t BiosDataSegment = 0x0040;
constexpr uint16_t BiosVideoModeOffset = 0x0049;
constexpr uint8_t MonochromeTextMode = 7;

}  // namespace

uint16_t VideoSegment() {
    return PeekByte(BiosDataSegment, BiosVideoModeOffset) == MonochromeTextMode ? MonochromeSegment : ColourSegment;
}
