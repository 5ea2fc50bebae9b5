// colours_test.cpp — the video segment follows the BIOS mode, and each adapter gets its colour scheme.
#include "screen/colours.h"

#include <gtest/gtest.h>

#include "install/attributes.h"
#include "sim_fixture.h"

namespace {

// Checks that VideoSegment gives the monochrome segment for mode 7 and the colour segment for the
// other modes tried, and that InitAttributes picks its attribute pair by the global ScreenSegment,
// which the second test sets itself.
TEST_F(SimTest, VideoSegmentIsMonochromeOnlyInMode7AndReadsTheBiosEveryTime) {
    for (uint8_t mode : {0x00, 0x01, 0x03, 0x06, 0x0D, 0x12, 0x13}) {
        sim::SetBiosVideoMode(mode);
        EXPECT_EQ(VideoSegment(), ColourSegment) << int(mode);
    }
    sim::SetBiosVideoMode(7);
    EXPECT_EQ(VideoSegment(), MonochromeSegment);
    // Back from mode 7: an answer remembered from the call before would show here.
    sim::SetBiosVideoMode(3);
    EXPECT_EQ(VideoSegment(), ColourSegment);
}

TEST_F(SimTest, InitAttributesChoosesTheScheme) {
    struct Scheme {
        uint16_t Segment;
        uint8_t Normal, Highlight;
    };
    for (Scheme scheme : {Scheme{MonochromeSegment, 0x07, 0x70}, Scheme{ColourSegment, 0x17, 0x71}}) {
        ScreenSegment = scheme.Segment;
        InitAttributes();
        EXPECT_EQ(NormalAttribute, scheme.Normal);
        EXPECT_EQ(HighlightAttribute, scheme.Highlight);
    }
}

}  // namespace
