// window_test.cpp — the window's frame, its texts, the names of the captured programs, and how they reach the screen.
#include "screen/window.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {

// Forty-six spaces are the inside of a row: the 48-column window less one frame cell at each side.
const std::string Blank(46, ' ');

// The window as the program starts, row by row, from the frame's description.
std::vector<std::string> ExpectedInitialRows() {
    // The rows add up to 15: title, nine list rows, separator, three help rows, bottom edge. The
    // title row must also come to 48 cells: 1 + 17 + 10 + 19 + 1, where 10 counts the space on
    // either side of the name.
    std::vector<std::string> rows;
    rows.push_back("\xDB" + std::string(17, '\xDF') + " Pagedock " + std::string(19, '\xDF') + "\xDB");
    for (int row = 1; row <= 9; ++row) {
        rows.push_back("\xDB" + Blank + "\xDB");
    }
    rows.push_back("\xDB" + std::string(46, '\xC4') + "\xDB");
    for (int row = 11; row <= 13; ++row) {
        rows.push_back("\xDB" + Blank + "\xDB");
    }
    rows.push_back("\xDB" + std::string(46, '\xDC') + "\xDB");
    return rows;
}

// Window row y as the cells compose it, before it is drawn.
std::string ComposedRow(uint16_t row) {
    // Reading cell by cell leaves video memory out of it, so a test can check the contents without
    // calling DrawWindow first.
    std::string cells;
    for (uint16_t column = 0; column < WindowWidth; ++column) {
        cells += WindowCharacter(row, column);
    }
    return cells;
}

using WindowTest = ScreenTest;

TEST_F(WindowTest, TheEmptyWindowIsTheFrameTitleAndSeparatorInCodePage437) {
    std::vector<std::string> expected = ExpectedInitialRows();
    for (uint16_t row = 0; row < WindowRows; ++row) {
        EXPECT_EQ(ComposedRow(row), expected[row]) << "row " << row;
    }
}

TEST_F(WindowTest, DrawWindowWritesEveryRowWithItsAttributesAndNothingElse) {
    // Video memory is filled and copied before drawing, so that a stray write outside the window
    // shows up as a difference from the copy.
    FillVideoMemory(ColourSegment);
    std::vector<uint8_t> before = VideoMemory(ColourSegment);
    DrawWindow();

    std::vector<std::string> expected = ExpectedInitialRows();
    for (uint16_t y = 0; y < WindowRows; ++y) {
        EXPECT_EQ(WindowCharacters(ColourSegment, y), expected[y]) << "row " << y;
        EXPECT_EQ(WindowAttributes(ColourSegment, y), SameAttribute(0x17)) << "row " << y;
    }
    std::vector<uint8_t> after = VideoMemory(ColourSegment);
    for (uint32_t offset = 0; offset < after.size(); ++offset) {
        // A screen row takes 160 bytes, two for each of 80 cells. Offset 832 gives row 5, column
        // 16, which is the window's top left cell; the window covers rows 5 to 19 and columns 16
        // to 63.
        uint32_t row = offset / 160, column = offset % 160 / 2;
        if (row < 5 || row > 19 || column < 16 || column > 63) {
            ASSERT_EQ(after[offset], before[offset]) << "outside the window at offset " << offset;
        }
    }
}

TEST_F(WindowTest, OneProgramShowsOnlyItsLetterAndName) {
    SetPrograms(1, [](int16_t) { return std::string("clock.com"); });
    FillNames();
    DrawWindow();
    EXPECT_EQ(WindowCharacters(ColourSegment, 1), FramedRow(""));
    EXPECT_EQ(WindowCharacters(ColourSegment, 2), FramedRow(" a clock.com"));
    for (uint16_t y = 3; y <= 9; ++y) {
        EXPECT_EQ(WindowCharacters(ColourSegment, y), FramedRow("")) << "row " << y;
    }
}

TEST_F(WindowTest, TwentyFourProgramsFillThreeColumnsOfEight) {
    // Twelve characters each, the longest a name can be.
    SetPrograms(24, [](int16_t i) { return std::string("name") + char('A' + i) + "xxx.com"; });
    FillNames();
    DrawWindow();
    for (uint16_t y = 2; y <= 9; ++y) {
        std::string inside = " ";
        for (int column = 0; column < 3; ++column) {
            // Entries run down a column before moving right. For y = 3 in the last column, i = 2 *
            // 8 + 1 = 17, which has the letter r.
            int i = column * 8 + (y - 2);
            std::string entry = std::string(1, char('a' + i)) + " name" + char('A' + i) + "xxx.com";
            // Letter, space and a twelve-character name make 14 cells, so one space pads each
            // entry to the 15-cell column pitch. The last column needs no padding before another
            // entry.
            inside += entry + (column < 2 ? std::string(15 - entry.size(), ' ') : "");
        }
        EXPECT_EQ(WindowCharacters(ColourSegment, y), FramedRow(inside)) << "row " << y;
    }
    EXPECT_EQ(WindowCharacters(ColourSegment, 9).substr(32, 15), "x nameXxxx.com ");
}

TEST_F(WindowTest, FillNamesShowsNoEntryBeyondTheCount) {
    SetPrograms(3);
    FillNames();
    // FillNames is not called again after the count drops, so the cells must honour the current
    // count when they are composed. Entry 2 would stand in row 4, which has to be blank despite
    // the name left in its slot.
    SetPrograms(2);
    strcpy(ProgramTable[2].Name, "stale.com");
    EXPECT_EQ(ComposedRow(4), FramedRow(""));
    EXPECT_EQ(ComposedRow(3), FramedRow(" b prog1.com"));
}

TEST_F(WindowTest, TextsNeverRunIntoTheNextRowOrOverTheFrame) {
    // A name that fills all 13 bytes without a NUL, in the right-hand column.
    SetPrograms(17);
    // Entry 16 heads the third column, at window column 32. Its letter, space and 13 name bytes
    // end at column 46, right against the frame at 47. With no NUL to stop at, reading must end at
    // the field's length.
    memcpy(ProgramTable[16].Name, "abcdefghijklm", 13);
    FillNames();
    EXPECT_EQ(ComposedRow(2).substr(32), "q abcdefghijklm\xDB");
    EXPECT_EQ(ComposedRow(3), FramedRow(" b prog1.com    j prog9.com"));

    // After the one-cell margin, 45 of the 60 characters fit; the other 15 must be dropped, not
    // carried into row 12.
    const std::string longLine(60, '#');
    const char* lines[] = {longLine.c_str()};
    WriteLines(lines, 11, 1);
    EXPECT_EQ(ComposedRow(11), "\xDB" + std::string(" ") + std::string(45, '#') + "\xDB");
    EXPECT_EQ(ComposedRow(12), FramedRow(""));
}

// The texts of each phase of a pop-up, written in the order the pop-up writes them.
TEST_F(WindowTest, EachPhaseShowsItsLinesByteForByte) {
    SetPrograms(2);
    FillNames();
    WriteLines(MenuHelpLines, HelpFirstRow, 3);
    const std::string menuHelp[] = {FramedRow(" [Arrow keys]      Select program"),
                                    FramedRow(" [Enter],[Letter]  Load program"), FramedRow(" [Esc]             Exit")};
    EXPECT_EQ(ComposedRow(2), FramedRow(" a prog0.com"));
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ComposedRow(11 + i), menuHelp[i]);
    }

    // A status line replaces the whole list: the names vanish from the other rows too, without a
    // separate call to clear them.
    auto listShows = [](const std::string& statusLine) {
        for (uint16_t row = 1; row <= 9; ++row) {
            EXPECT_EQ(ComposedRow(row), FramedRow(row == 5 ? statusLine : "")) << "row " << row;
        }
    };

    WriteLines(LoadingLine, StatusRow, 1);
    listShows("  Loading program");
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ComposedRow(11 + i), menuHelp[i]) << "menu help stays while loading";
    }

    WriteLines(LoadedLine, StatusRow, 1);
    // Only two lines replace three, so the third help row must become blank, or the menu's Exit
    // line would remain.
    WriteLines(LoadedHelpLines, HelpFirstRow, 2);
    const std::string loadedHelp[] = {FramedRow(" [Hotkey]          Run program"),
                                      FramedRow(" [Esc]             Unload program"), FramedRow("")};
    listShows("  Program loaded");
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ComposedRow(11 + i), loadedHelp[i]);
    }

    WriteLines(UnloadingLine, StatusRow, 1);
    listShows("  Unloading program");
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ComposedRow(11 + i), loadedHelp[i]) << "loaded help stays while unloading";
    }
    EXPECT_EQ(ComposedRow(0), ExpectedInitialRows()[0]);
    EXPECT_EQ(ComposedRow(10), ExpectedInitialRows()[10]);
}

TEST_F(WindowTest, TheNamesComeBackAfterAStatusLineAndOnlyTheSelectionIsHighlighted) {
    SetPrograms(10);
    // The selection is set before the status line is written, so the check proves that a valid
    // selection alone does not cause a highlight.
    MenuSelection = 9;
    WriteLines(LoadedLine, StatusRow, 1);
    for (uint16_t row = 0; row < WindowRows; ++row) {
        for (uint16_t column = 0; column < WindowWidth; ++column) {
            ASSERT_EQ(WindowAttribute(row, column), NormalAttribute) << "no highlight under a status line";
        }
    }
    FillNames();
    EXPECT_EQ(ComposedRow(StatusRow), FramedRow(" d prog3.com")) << "entries 0 to 9 only";
    EXPECT_EQ(ComposedRow(3), FramedRow(" b prog1.com    j prog9.com"));
    for (uint16_t row = 0; row < WindowRows; ++row) {
        for (uint16_t column = 0; column < WindowWidth; ++column) {
            // Entry 9 is second in the middle column: row 2 + 1 = 3, letter at column 17, name
            // from 19. The highlight spans all twelve name cells, including three blanks after
            // prog9.com, but leaves out the letter.
            bool selected = row == 3 && column >= 19 && column < 31;  // entry 9's twelve name cells
            ASSERT_EQ(WindowAttribute(row, column), selected ? HighlightAttribute : NormalAttribute)
                << "row " << row << ", column " << column;
        }
    }
}

}  // namespace
