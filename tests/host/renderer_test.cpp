// renderer_test.cpp — where the window lands in video memory, and the save and restore of the screen area under it.
#include "screen/renderer.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {

constexpr uint16_t PageOne = 0x1000;  // the second 80 x 25 page

void SetPageOffset(uint16_t offset) {
    sim::WriteBytes(0x0040, 0x004E, {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8)});
}

// The 1440 bytes under the window, row after row, read straight from memory.
std::vector<uint8_t> WindowArea(uint16_t segment, uint16_t pageOffset) {
    std::vector<uint8_t> area;
    for (uint16_t row = 5; row <= 19; ++row) {
        std::vector<uint8_t> cells = sim::ReadBytes(segment, static_cast<uint16_t>(pageOffset + row * 160 + 32), 96);
        area.insert(area.end(), cells.begin(), cells.end());
    }
    return area;
}

std::vector<uint8_t> Buffer() {
    return std::vector<uint8_t>(ScreenSaveBuffer, ScreenSaveBuffer + ScreenSaveBufferSize);
}

void SaveWindowArea() {
    SaveRect(ScreenSaveBuffer, 16, 5, 48, 15);
}

void RestoreWindowArea() {
    RestoreRect(ScreenSaveBuffer, 16, 5, 48, 15);
}

using RendererTest = ScreenTest;

TEST_F(RendererTest, SaveDrawRestoreGivesTheScreenBackByteForByte) {
    FillVideoMemory(ColourSegment);
    std::vector<uint8_t> before = VideoMemory(ColourSegment);
    SaveWindowArea();
    EXPECT_TRUE(SameBytes(Buffer(), WindowArea(ColourSegment, 0)));

    DrawWindow();
    ASSERT_FALSE(SameBytes(VideoMemory(ColourSegment), before));
    RestoreWindowArea();
    EXPECT_TRUE(SameBytes(VideoMemory(ColourSegment), before));
}

TEST_F(RendererTest, EveryAddressFollowsTheActivePageOffset) {
    FillVideoMemory(ColourSegment);
    SetPageOffset(PageOne);
    std::vector<uint8_t> before = VideoMemory(ColourSegment);
    SaveWindowArea();
    EXPECT_TRUE(SameBytes(Buffer(), WindowArea(ColourSegment, PageOne)));

    DrawWindow();
    EXPECT_EQ(WindowCharacters(ColourSegment, 0, PageOne).substr(17, 12), "\xDF Pagedock \xDF");
    EXPECT_EQ(WindowAttributes(ColourSegment, 7, PageOne), SameAttribute(0x17));
    std::vector<uint8_t> drawn = VideoMemory(ColourSegment);
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.begin() + PageOne, before.begin())) << "page 0 was written";
    EXPECT_EQ(PageOffset(), PageOne);

    RestoreWindowArea();
    EXPECT_TRUE(SameBytes(VideoMemory(ColourSegment), before));
}

struct SchemeCase {
    uint8_t BiosMode;
    uint16_t Segment;
    uint8_t Normal;
};

void PrintTo(const SchemeCase& c, std::ostream* os) {
    *os << "mode " << int(c.BiosMode);
}

class SchemeTest : public ScreenTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeTest, TheWindowIsDrawnAtTheAdaptersSegmentInItsColours) {
    const SchemeCase& c = GetParam();
    sim::SetBiosVideoMode(c.BiosMode);
    UseScheme(VideoSegment());
    uint16_t other = c.Segment == ColourSegment ? MonochromeSegment : ColourSegment;
    FillVideoMemory(other);
    std::vector<uint8_t> untouched = VideoMemory(other);

    DrawWindow();
    EXPECT_EQ(WindowCharacters(c.Segment, 14), "\xDB" + std::string(46, '\xDC') + "\xDB");
    for (uint16_t y = 0; y < WindowRows; ++y) {
        EXPECT_EQ(WindowAttributes(c.Segment, y), SameAttribute(c.Normal)) << "row " << y;
    }
    EXPECT_TRUE(SameBytes(VideoMemory(other), untouched));
}

INSTANTIATE_TEST_SUITE_P(Adapters, SchemeTest,
                         ::testing::Values(SchemeCase{7, MonochromeSegment, 0x07}, SchemeCase{3, ColourSegment, 0x17},
                                           SchemeCase{0x12, ColourSegment, 0x17}));

struct SwitchedAdapterCase {
    uint16_t SetUpSegment;
    uint8_t BiosModeNow;
    uint16_t DrawSegment;
};

void PrintTo(const SwitchedAdapterCase& c, std::ostream* os) {
    *os << "set up at " << std::hex << c.SetUpSegment << ", mode now " << int(c.BiosModeNow);
}

class SwitchedAdapterTest : public ScreenTest, public ::testing::WithParamInterface<SwitchedAdapterCase> {};

TEST_P(SwitchedAdapterTest, DrawWindowFollowsTheBiosModeWhileSaveAndRestoreKeepTheSetUpSegment) {
    const SwitchedAdapterCase& c = GetParam();
    UseScheme(c.SetUpSegment);
    sim::SetBiosVideoMode(c.BiosModeNow);
    FillVideoMemory(MonochromeSegment);
    for (uint32_t offset = 0; offset < 0x8000; ++offset) {
        sim::Pc().Memory[sim::Linear(ColourSegment, 0) + offset] = static_cast<uint8_t>(offset * 13 + 5);
    }
    std::vector<uint8_t> setUpBefore = VideoMemory(c.SetUpSegment);

    SaveWindowArea();
    EXPECT_TRUE(SameBytes(Buffer(), WindowArea(c.SetUpSegment, 0)));

    DrawWindow();
    EXPECT_EQ(WindowCharacters(c.DrawSegment, 10), "\xDB" + std::string(46, '\xC4') + "\xDB");
    EXPECT_TRUE(SameBytes(VideoMemory(c.SetUpSegment), setUpBefore)) << "the window went to the set-up segment";

    memset(ScreenSaveBuffer, 0x5A, sizeof ScreenSaveBuffer);
    RestoreWindowArea();
    EXPECT_EQ(WindowArea(c.SetUpSegment, 0), std::vector<uint8_t>(ScreenSaveBufferSize, 0x5A));
    EXPECT_EQ(WindowCharacters(c.DrawSegment, 10), "\xDB" + std::string(46, '\xC4') + "\xDB");
}

INSTANTIATE_TEST_SUITE_P(Adapters, SwitchedAdapterTest,
                         ::testing::Values(SwitchedAdapterCase{ColourSegment, 7, MonochromeSegment},
                                           SwitchedAdapterCase{MonochromeSegment, 3, ColourSegment}));

}  // namespace
