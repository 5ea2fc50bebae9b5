// screen_fixture.h — a fresh simulated PC with the window, menu and video state as a newly started program has them.
#pragma once

#include <string.h>

#include <string>
#include <vector>

#include "core/program_table.h"
#include "core/settings.h"
#include "install/attributes.h"
#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/menu.h"
#include "screen/renderer.h"
#include "screen/video_mode.h"
#include "screen/window.h"
#include "sim_fixture.h"

class ScreenTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        WriteLines(nullptr, ListFirstRow, 0);
        WriteLines(nullptr, HelpFirstRow, 0);
        UseScheme(ColourSegment);
        SetPrograms(0);
        MenuSelection = 0;
        ModeSwitched = 0;
        SavedVideoMode = 0;
        KeepVideoMode = 0;
        memset(ScreenSaveBuffer, 0, sizeof ScreenSaveBuffer);
    }

    void TearDown() override {
        KeepVideoMode = 0;
        SetPrograms(0);
        SimTest::TearDown();
    }

    // The paging file, empty and open for reading and writing, as the pop-up driver hands it over.
    static uint16_t OpenPagingFile() {
        sim::WriteFile("c:\\pdck0000.dat", "");
        DosResult opened = DosOpen("c:\\pdck0000.dat", 2);
        EXPECT_FALSE(opened.Failed);
        return opened.Value;
    }

    // Set-up as it would have chosen the segment and colours.
    static void UseScheme(uint16_t segment) {
        ScreenSegment = segment;
        InitAttributes();
    }

    // count captured programs named "prog<i>.com", or by name(i) when given.
    static void SetPrograms(int16_t count, std::string (*name)(int16_t) = nullptr) {
        for (ProgramEntry& entry : ProgramTable) {
            memset(entry.Name, 0, sizeof entry.Name);
        }
        for (int16_t i = 0; i < count; ++i) {
            std::string text = name ? name(i) : "prog" + std::to_string(i) + ".com";
            memcpy(ProgramTable[i].Name, text.data(), text.size() < ProgramNameSize ? text.size() : ProgramNameSize);
        }
        ProgramCount = count;
    }

    // Fills the 32 KB of video memory at segment with bytes that differ from cell to cell and page to page.
    static void FillVideoMemory(uint16_t segment) {
        for (uint32_t offset = 0; offset < 0x8000; ++offset) {
            sim::Pc().Memory[sim::Linear(segment, 0) + offset] = static_cast<uint8_t>(offset * 7 + (offset >> 8));
        }
    }

    static std::vector<uint8_t> VideoMemory(uint16_t segment) { return sim::ReadBytes(segment, 0, 0x8000); }

    // The 48 characters or attributes of window row y (0 to 14) on the screen page at pageOffset.
    static std::string WindowCharacters(uint16_t segment, uint16_t y, uint16_t pageOffset = 0) {
        return WindowCells(segment, y, pageOffset, 0);
    }
    static std::string WindowAttributes(uint16_t segment, uint16_t y, uint16_t pageOffset = 0) {
        return WindowCells(segment, y, pageOffset, 1);
    }

private:
    static std::string WindowCells(uint16_t segment, uint16_t y, uint16_t pageOffset, uint16_t byte) {
        std::string cells;
        for (uint16_t x = 0; x < WindowWidth; ++x) {
            uint16_t offset = static_cast<uint16_t>(pageOffset + (5 + y) * 160 + (16 + x) * 2 + byte);
            cells += static_cast<char>(sim::Pc().Memory[sim::Linear(segment, offset)]);
        }
        return cells;
    }
};

// Compares two long byte sequences and names the first difference instead of printing them whole.
template <typename Bytes>
::testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
    size_t length = actual.size() < expected.size() ? actual.size() : expected.size();
    for (size_t i = 0; i < length; ++i) {
        if (actual[i] != expected[i]) {
            return ::testing::AssertionFailure() << "first difference at byte " << i << ": " << int(uint8_t(actual[i]))
                                                 << " instead of " << int(uint8_t(expected[i]));
        }
    }
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size();
    }
    return ::testing::AssertionSuccess();
}

// A window row: the frame, then what fills columns 1 to 46.
inline std::string FramedRow(const std::string& inside) {
    std::string row = "\xDB" + inside;
    row.resize(WindowWidth - 1, ' ');
    return row + "\xDB";
}

// A row whose attributes are all one byte.
inline std::string SameAttribute(uint8_t attribute) {
    return std::string(WindowWidth, static_cast<char>(attribute));
}
