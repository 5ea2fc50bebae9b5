// video_mode_test.cpp — the screen a pop-up opens over comes back: the window area alone, or planes and text page.
#include "screen/video_mode.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include "screen_fixture.h"

namespace {

// Opens a pop-up screen over prepared video memory, draws the menu, closes it and checks that
// everything is as before. OpenScreen either keeps the mode and saves the window area in
// ScreenSaveBuffer, or switches to text mode 3, with the adapter state in that buffer and planes 2
// and 3 and the text page in the paging file. CloseScreen undoes whichever was done. Trace turns
// the simulator's call log into lines and empties it, so each trace covers the steps since the
// last one, and the tests compare it with SwitchOpening, SwitchClosing or nothing.
std::string Hex(uint32_t value, int digits) {
    char text[16];
    snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// The BIOS calls, port writes and file calls logged since the last trace, one line each; a file call on another
// handle than the paging file's says so.
std::vector<std::string> Trace(uint16_t handle) {
    std::vector<std::string> lines;
    for (const sim::Call& call : sim::Pc().Calls) {
        std::string line;
        if (call.Kind == sim::CallKind::PortOut) {
            line = "out " + Hex(call.DX, 3) + " " + Hex(call.AL(), 2);
        } else if (call.Kind == sim::CallKind::Interrupt && call.Number == 0x10) {
            line = "int 10 " + Hex(call.AX, 4);
            if (call.AH() == 0x1C) {
                line += " cx=" + Hex(call.CX, 4);
            }
            // Subfunctions 01h and 02h save and restore the state at ES:BX, which must be the save
            // buffer. 00h just asks for the size, so its pointer isn't looked at.
            if (call.AX == 0x1C01 || call.AX == 0x1C02) {
                line += call.ES == DataSegment() && call.BX == NearOffset(ScreenSaveBuffer) ? " buffer" : " elsewhere";
            }
        } else if (call.Kind == sim::CallKind::Interrupt && call.Number == 0x21) {
            line = "int 21 " + Hex(call.AX, 4) + (call.BX == handle ? "" : " on another handle");
            if (call.AH() == 0x42) {
                // A seek has its position in CX:DX, high word first: CX 0 and DX 4000h give 16384.
                line += " to " + std::to_string(uint32_t(call.CX) << 16 | call.DX);
            } else if (call.AH() == 0x3F || call.AH() == 0x40) {
                // For reads and writes the length, the address and the file position before the
                // call are shown, so data going to the wrong place fails the comparison.
                line += " " + std::to_string(call.CX) + " " + Hex(call.DS, 4) + ":" + Hex(call.DX, 4) + " at " +
                        std::to_string(call.FilePosition);
            }
        } else {
            // Any other logged call still gets a line, so an unexpected one can't go unnoticed.
            line = "other";
        }
        lines.push_back(line);
    }
    sim::Pc().Calls.clear();
    return lines;
}

// What a switch must do, in order. The state is saved before the port writes change it. Those map
// the planes flat at A000h, and graphics register 4 selects plane 2, then 3, for reading. Both go
// to the file before the mode set, whose font load overwrites plane 2. Mode 83h is text mode 3
// with bit 7 set, which keeps video memory from being cleared, and the text page at B800h follows
// once that mode is on.
const std::vector<std::string> SwitchOpening = {"int 10 0F00",
                                                "int 10 1C00 cx=0007",
                                                "int 10 1C01 cx=0007 buffer",
                                                "out 3C4 04",
                                                "out 3C5 06",
                                                "out 3CE 05",
                                                "out 3CF 00",
                                                "out 3CE 06",
                                                "out 3CF 05",
                                                "out 3CE 04",
                                                "out 3CF 02",
                                                "int 21 4200 to 0",
                                                "int 21 4000 8192 A000:0000 at 0",
                                                "out 3CE 04",
                                                "out 3CF 03",
                                                "int 21 4000 8192 A000:0000 at 8192",
                                                "int 10 0083",
                                                "int 21 4000 4000 B800:0000 at 16384"};

// The way back. The text page is read while text mode still maps B800h, then the old mode is set
// with bit 7 so that memory isn't cleared: 12h becomes 92h, and 83h stays as it is. Sequencer
// register 2 selects the plane to write, 04 for plane 2 and 08 for plane 3. The adapter state
// comes last, since the mode set and the port writes would change it again.
std::vector<std::string> SwitchClosing(uint8_t mode) {
    return {"int 21 4200 to 16384",
            "int 21 3F00 4000 B800:0000 at 16384",
            "int 10 00" + Hex(mode | 0x80, 2),
            "out 3C4 04",
            "out 3C5 06",
            "out 3CE 05",
            "out 3CF 00",
            "out 3CE 06",
            "out 3CF 05",
            "out 3C4 02",
            "out 3C5 04",
            "int 21 4200 to 0",
            "int 21 3F00 8192 A000:0000 at 0",
            "out 3C4 02",
            "out 3C5 08",
            "int 21 3F00 8192 A000:0000 at 8192",
            "int 10 1C02 cx=0007 buffer"};
}

const std::vector<std::string> Nothing;

class VideoModeTest : public ScreenTest {
protected:
    // Gives video memory and planes known contents and opens the paging file. The log is cleared
    // at the end, so that none of this appears in a test's first trace.
    void SetUp() override {
        ScreenTest::SetUp();
        handle_ = OpenPagingFile();
        SetPrograms(3);
        FillVideoMemory(ColourSegment);
        FillVideoMemory(MonochromeSegment);
        for (int plane = 0; plane < 4; ++plane) {
            for (size_t i = 0; i < sim::Pc().Planes[plane].size(); ++i) {
                // Factor and start differ per plane: byte 1 is 3, 5, 7 and 9 in planes 0 to 3.
                // Planes that were swapped would be noticed.
                sim::Pc().Planes[plane][i] = static_cast<uint8_t>(i * (plane + 3) + plane);
            }
        }
        sim::Pc().Calls.clear();
    }

    std::string PagingFile() { return sim::ReadFile("c:\\pdck0000.dat"); }
    std::string Plane(int plane, size_t from, size_t length) {
        return std::string(sim::Pc().Planes[plane].begin() + from, sim::Pc().Planes[plane].begin() + from + length);
    }
    std::string TextPage() {
        // 80 columns by 25 rows, two bytes a cell.
        std::vector<uint8_t> page = sim::ReadBytes(ColourSegment, 0, 4000);
        return std::string(page.begin(), page.end());
    }
    // What the foreground program would do to the screen meanwhile: the font load of the mode set, another
    // program's output.
    void Scribble() {
        // Planes 0 and 1 are overwritten too, so a test can tell that closing doesn't write them
        // back.
        for (auto& plane : sim::Pc().Planes) {
            std::fill(plane.begin(), plane.begin() + 8192, 0xEE);
        }
        for (uint32_t i = 0; i < 4000; ++i) {
            sim::Pc().Memory[sim::Linear(ColourSegment, 0) + i] = 0xCC;
        }
    }

    // The menu over the prepared screen, left with Esc.
    static void ShowMenu() {
        // Scan code 01h with character 1Bh is Esc, for which RunMenu returns -1.
        sim::Pc().Keys.assign({0x011B});
        ASSERT_EQ(RunMenu(), -1);
        // Drops the menu's own calls. Take the trace of OpenScreen before calling this, or it is
        // lost.
        sim::Pc().Calls.clear();
    }

    uint16_t handle_ = 0;
};

class TextModeTest : public VideoModeTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(TextModeTest, SavesOnlyTheWindowAreaAndWritesNoFile) {
    sim::SetBiosVideoMode(GetParam());
    std::vector<uint8_t> before = VideoMemory(ColourSegment);
    OpenScreen(handle_);
    // Asking for the current mode is the one call needed: modes 2 and 3 can show the window as
    // they are.
    EXPECT_EQ(Trace(handle_), std::vector<std::string>{"int 10 0F00"});
    EXPECT_EQ(ModeSwitched, 0);
    EXPECT_EQ(SavedVideoMode, GetParam());
    // Row 14 of the window is screen row 19. The window starts at row 5, column 16, and is 48
    // cells wide, so a row takes 96 bytes from byte 32 of the screen line.
    EXPECT_EQ(std::vector<uint8_t>(ScreenSaveBuffer + 14 * 96, ScreenSaveBuffer + 15 * 96),
              sim::ReadBytes(ColourSegment, 19 * 160 + 32, 96));

    ShowMenu();
    // Makes sure the menu really drew something; otherwise the comparison after closing would pass
    // without any restoring.
    ASSERT_FALSE(SameBytes(VideoMemory(ColourSegment), before));
    CloseScreen(handle_);
    EXPECT_EQ(Trace(handle_), Nothing);
    EXPECT_TRUE(SameBytes(VideoMemory(ColourSegment), before));
    EXPECT_EQ(PagingFile(), "");
}

INSTANTIATE_TEST_SUITE_P(EightyColumns, TextModeTest, ::testing::Values(2, 3));

class ModeSwitchTest : public VideoModeTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(ModeSwitchTest, KeepsPlanesAndTextPageInTheFileAndPutsThemBack) {
    uint8_t mode = GetParam();
    sim::SetBiosVideoMode(mode);
    // The full 64 KB of each plane, though 8 KB of two planes are saved: the rest must come
    // through untouched.
    std::string plane0 = Plane(0, 0, 0x10000), plane1 = Plane(1, 0, 0x10000);
    std::string plane2 = Plane(2, 0, 0x10000), plane3 = Plane(3, 0, 0x10000);
    std::string textPage = TextPage();

    OpenScreen(handle_);
    EXPECT_EQ(Trace(handle_), SwitchOpening);
    EXPECT_EQ(ModeSwitched, 1);
    EXPECT_EQ(SavedVideoMode, mode);
    EXPECT_EQ(sim::Pc().Memory[0x449], 3) << "the pop-up runs in text mode 3";
    std::string file = PagingFile();
    // 8192 bytes for each of the two planes and 4000 for the text page.
    ASSERT_EQ(file.size(), 20384u);
    EXPECT_TRUE(SameBytes(file.substr(0, 8192), plane2.substr(0, 8192)));
    EXPECT_TRUE(SameBytes(file.substr(8192, 8192), plane3.substr(0, 8192)));
    EXPECT_TRUE(SameBytes(file.substr(16384), textPage));

    ShowMenu();
    EXPECT_EQ(WindowCharacters(ColourSegment, 0).substr(18, 10), " Pagedock ");
    // Spoils the screen, so that what matches afterwards must have come from the file.
    Scribble();
    CloseScreen(handle_);
    EXPECT_EQ(Trace(handle_), SwitchClosing(mode));
    // The BIOS keeps the mode at 0040:0049 without bit 7, so 83h shows up there as 3.
    EXPECT_EQ(sim::Pc().Memory[0x449], mode & 0x7F);
    EXPECT_TRUE(sim::Pc().VideoStateRestored) << "the adapter state came back intact";
    EXPECT_TRUE(SameBytes(TextPage(), textPage));
    EXPECT_TRUE(SameBytes(Plane(2, 0, 0x10000), plane2));
    EXPECT_TRUE(SameBytes(Plane(3, 0, 0x10000), plane3));
    EXPECT_TRUE(SameBytes(Plane(0, 0, 8192), std::string(8192, '\xEE'))) << "only planes 2 and 3 are written back";
    // Above the first 8 KB nothing was scribbled or restored, so the old contents must still be
    // there.
    EXPECT_TRUE(SameBytes(Plane(0, 8192, 0x10000 - 8192), plane0.substr(8192)));
    EXPECT_TRUE(SameBytes(Plane(1, 8192, 0x10000 - 8192), plane1.substr(8192)));
    EXPECT_EQ(ModeSwitched, 1) << "CloseScreen leaves the flag";
}

// Modes that can't show the window in 80-column text. 83h switches as well, because the reported
// byte is neither 2 nor 3.
INSTANTIATE_TEST_SUITE_P(NotEightyColumnText, ModeSwitchTest,
                         ::testing::Values(0x12,    // 640 x 480 graphics
                                           0x01,    // 40-column text
                                           0x00,    // 40-column text
                                           0x13,    // 320 x 200 graphics, 256 colours, planes chained
                                           0x0D,    // 320 x 200, 16 colours
                                           0x0E,    // 640 x 200, 16 colours
                                           0x10,    // 640 x 350, 16 colours
                                           0x04,    // 320 x 200, 4 colours at B800h
                                           0x06,    // 640 x 200, 2 colours at B800h
                                           0x83));  // text mode 3 reported with bit 7 set

TEST_F(VideoModeTest, AFortyColumnPageComesUpAsTextPage0) {
    sim::SetBiosVideoMode(1);
    // The word at 0040:004E is the offset of the active page, here 0800h. A window still drawn
    // relative to it would miss page 0, where the title is looked for.
    sim::WriteBytes(0x0040, 0x004E, {0x00, 0x08});  // page 1 of 40 x 25
    OpenScreen(handle_);
    ShowMenu();
    EXPECT_EQ(WindowCharacters(ColourSegment, 0).substr(18, 10), " Pagedock ");
    EXPECT_EQ(WindowAttributes(ColourSegment, 1), SameAttribute(0x17));
}

// A case in which the mode must stay, either because of /v or because the monochrome segment was
// set up.
struct KeptModeCase {
    const char* Name;
    uint16_t SetUpSegment;
    bool KeepVideoMode;  // /v
    uint8_t Mode;
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes.
void PrintTo(const KeptModeCase& c, std::ostream* os) {
    *os << c.Name;
}

class KeptModeTest : public VideoModeTest, public ::testing::WithParamInterface<KeptModeCase> {};

TEST_P(KeptModeTest, NeverAsksTheBiosAndSavesOnlyTheWindowArea) {
    const KeptModeCase& c = GetParam();
    UseScheme(c.SetUpSegment);
    KeepVideoMode = c.KeepVideoMode;
    sim::SetBiosVideoMode(c.Mode);
    std::vector<uint8_t> before = VideoMemory(c.SetUpSegment);
    std::string planes = Plane(2, 0, 8192) + Plane(3, 0, 8192);

    OpenScreen(handle_);
    // Not even the current mode is asked for, unlike in the text modes without /v.
    EXPECT_EQ(Trace(handle_), Nothing);
    EXPECT_EQ(ModeSwitched, 0);
    EXPECT_EQ(SavedVideoMode, 0) << "no decision was made";
    // The window's first row: 5 * 160 + 32 is byte 832 of the screen.
    EXPECT_EQ(std::vector<uint8_t>(ScreenSaveBuffer, ScreenSaveBuffer + 96),
              sim::ReadBytes(c.SetUpSegment, 5 * 160 + 32, 96));

    ShowMenu();
    EXPECT_EQ(WindowCharacters(VideoSegment(), 0).substr(18, 10), " Pagedock ") << "drawn as if it were text";
    CloseScreen(handle_);
    EXPECT_EQ(Trace(handle_), Nothing);
    EXPECT_TRUE(SameBytes(VideoMemory(c.SetUpSegment), before));
    EXPECT_EQ(sim::Pc().Memory[0x449], c.Mode);
    // Proves that no plane was touched, although some of these modes are graphics.
    EXPECT_TRUE(SameBytes(Plane(2, 0, 8192) + Plane(3, 0, 8192), planes));
    EXPECT_EQ(PagingFile(), "");
}

// The last case pairs the monochrome segment with mode 12h: the segment decides, whatever mode the
// BIOS reports.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeptModeTest,
    ::testing::Values(KeptModeCase{"KeepVideoModeOverGraphics", ColourSegment, true, 0x12},
                      KeptModeCase{"KeepVideoModeOverFortyColumns", ColourSegment, true, 0x01},
                      KeptModeCase{"MonochromeText", MonochromeSegment, false, 7},
                      KeptModeCase{"MonochromeSetUpWhateverTheMode", MonochromeSegment, false, 0x12}),
    [](const ::testing::TestParamInfo<KeptModeCase>& info) { return std::string(info.param.Name); });

// An answer the video BIOS may give about its state size, and whether a switch is expected to
// follow.
struct StateSizeCase {
    const char* Name;
    uint8_t Supported;  // AL after INT 10h AX=1C00h
    uint16_t Blocks;    // BX: 64-byte blocks
    // True if the size call is supported and the state fits the buffer.
    bool Switches;
};

void PrintTo(const StateSizeCase& c, std::ostream* os) {
    *os << c.Name;
}

class StateSizeTest : public VideoModeTest, public ::testing::WithParamInterface<StateSizeCase> {};

TEST_P(StateSizeTest, TheAdapterStateMustFitTheBufferOrTheModeStays) {
    const StateSizeCase& c = GetParam();
    sim::Pc().VideoStateSupported = c.Supported;
    sim::Pc().VideoStateBlocks = c.Blocks;
    sim::SetBiosVideoMode(0x12);
    std::vector<uint8_t> before = VideoMemory(ColourSegment);

    OpenScreen(handle_);
    if (c.Switches) {
        EXPECT_EQ(Trace(handle_), SwitchOpening);
        EXPECT_EQ(ModeSwitched, 1);
        CloseScreen(handle_);
        EXPECT_EQ(Trace(handle_), SwitchClosing(0x12));
        EXPECT_TRUE(sim::Pc().VideoStateRestored);
        // The checks below are for a mode that stays.
        return;
    }
    // The size is asked for and then nothing more is done: no state saved, no port written, no
    // file touched.
    EXPECT_EQ(Trace(handle_), (std::vector<std::string>{"int 10 0F00", "int 10 1C00 cx=0007"}));
    EXPECT_EQ(ModeSwitched, 0);
    EXPECT_EQ(sim::Pc().Memory[0x449], 0x12);
    // Without a switch the buffer is free for the window area, saved here from B800h even though
    // the mode is graphics.
    EXPECT_EQ(std::vector<uint8_t>(ScreenSaveBuffer, ScreenSaveBuffer + 96),
              sim::ReadBytes(ColourSegment, 5 * 160 + 32, 96));
    ShowMenu();
    CloseScreen(handle_);
    EXPECT_EQ(Trace(handle_), Nothing);
    EXPECT_TRUE(SameBytes(VideoMemory(ColourSegment), before));
    EXPECT_EQ(PagingFile(), "");
}

// The 1024-block case guards the multiplication: 65536 cut to 16 bits is 0, which would seem to
// fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateSizeTest,
    ::testing::Values(StateSizeCase{"Fits", 0x1C, 12, true},
                      StateSizeCase{"FillsTheBuffer", 0x1C, 22, true},  // 1408 bytes; 23 would be 1472
                      StateSizeCase{"OneBlockTooMany", 0x1C, 23, false},
                      StateSizeCase{"WouldWrapSixteenBits", 0x1C, 1024, false},  // 1024 x 64 = 10000h
                      StateSizeCase{"NotSupported", 0x00, 12, false}),
    [](const ::testing::TestParamInfo<StateSizeCase>& info) { return std::string(info.param.Name); });

// CloseScreen leaves ModeSwitched at 1, so an OpenScreen that didn't clear it would make the next
// CloseScreen restore from a file and a buffer that hold something else. Two switched pop-ups are
// each followed by one that keeps the mode, for different reasons.
TEST_F(VideoModeTest, EveryPopupDecidesAnew) {
    sim::SetBiosVideoMode(0x12);
    OpenScreen(handle_);
    CloseScreen(handle_);
    ASSERT_EQ(ModeSwitched, 1);

    sim::Pc().VideoStateBlocks = 23;
    // Called just to empty the log, so that the trace below covers this pop-up alone.
    Trace(handle_);
    OpenScreen(handle_);
    EXPECT_EQ(ModeSwitched, 0) << "a state that does not fit";
    CloseScreen(handle_);
    EXPECT_EQ(Trace(handle_), (std::vector<std::string>{"int 10 0F00", "int 10 1C00 cx=0007"}));

    // 12 blocks are 768 bytes, which fit again. This sets the flag to 1 once more before the text
    // mode round.
    sim::Pc().VideoStateBlocks = 12;
    OpenScreen(handle_);
    CloseScreen(handle_);
    ASSERT_EQ(ModeSwitched, 1);
    sim::SetBiosVideoMode(3);
    Trace(handle_);
    OpenScreen(handle_);
    EXPECT_EQ(ModeSwitched, 0);
    CloseScreen(handle_);
    EXPECT_EQ(Trace(handle_), std::vector<std::string>{"int 10 0F00"});
}

// Here the buffer holds the window area, so it goes back by a plain memory copy, without BIOS or
// file.
TEST_F(VideoModeTest, RemoveWindowPutsTheWindowAreaBackWithoutASwitch) {
    std::vector<uint8_t> before = VideoMemory(ColourSegment);
    OpenScreen(handle_);
    ShowMenu();
    RemoveWindow(handle_);
    EXPECT_EQ(Trace(handle_), Nothing);
    EXPECT_TRUE(SameBytes(VideoMemory(ColourSegment), before));
}

// After a switch the buffer holds the adapter state, so the text under the window has to come from
// the file. RemoveWindow must leave the buffer alone, because CloseScreen still needs it for the
// way back.
TEST_F(VideoModeTest, RemoveWindowAfterASwitchShowsTheSavedTextPageAndKeepsTheAdapterState) {
    sim::SetBiosVideoMode(0x12);
    std::string plane2 = Plane(2, 0, 8192);
    OpenScreen(handle_);
    // Taken after the switch and before the menu, this is the page RemoveWindow must show again.
    std::string switched = TextPage();
    std::vector<uint8_t> state(ScreenSaveBuffer, ScreenSaveBuffer + ScreenSaveBufferSize);
    ShowMenu();
    ASSERT_FALSE(SameBytes(TextPage(), switched));

    RemoveWindow(handle_);
    EXPECT_EQ(Trace(handle_),
              (std::vector<std::string>{"int 21 4200 to 16384", "int 21 3F00 4000 B800:0000 at 16384"}));
    EXPECT_TRUE(SameBytes(TextPage(), switched));
    // One changed byte here would mean a wrong adapter state when the screen is closed.
    EXPECT_EQ(std::vector<uint8_t>(ScreenSaveBuffer, ScreenSaveBuffer + ScreenSaveBufferSize), state);

    Scribble();
    CloseScreen(handle_);
    // The full closing sequence, text page included: having removed the window earlier doesn't
    // shorten it.
    EXPECT_EQ(Trace(handle_), SwitchClosing(0x12));
    EXPECT_TRUE(sim::Pc().VideoStateRestored);
    EXPECT_TRUE(SameBytes(Plane(2, 0, 8192), plane2));
}

}  // namespace
