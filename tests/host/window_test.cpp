// window_test.cpp — the window template, its texts, the names of the captured programs, and how they reach the screen.
#include "screen/window.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {

const std::string Blank(46, ' ');

// The window as the program starts, row by row, from the frame's description.
std::vector<std::string> ExpectedInitialRows() {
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

std::string TemplateRow(uint16_t row) {
    return std::string(WindowTemplate[row], WindowWidth);
}

using WindowTest = ScreenTest;

TEST_F(WindowTest, TemplateHoldsTheFrameTitleAndSeparatorInCodePage437) {
    std::vector<std::string> expected = ExpectedInitialRows();
    for (uint16_t row = 0; row < WindowRows; ++row) {
        EXPECT_EQ(std::string(&InitialTemplate[row * TemplateRowSize], WindowWidth), expected[row]) << "row " << row;
        EXPECT_EQ(InitialTemplate[row * TemplateRowSize + WindowWidth], '\0') << "row " << row;
    }
}

TEST_F(WindowTest, DrawWindowWritesEveryTemplateRowWithItsAttributesAndNothingElse) {
    FillVideoMemory(ColourSegment);
    std::vector<uint8_t> before = VideoMemory(ColourSegment);
    ClearRows(1, 0);
    DrawWindow();

    std::vector<std::string> expected = ExpectedInitialRows();
    for (uint16_t y = 0; y < WindowRows; ++y) {
        EXPECT_EQ(WindowCharacters(ColourSegment, y), expected[y]) << "row " << y;
        EXPECT_EQ(WindowAttributes(ColourSegment, y), SameAttribute(0x17)) << "row " << y;
    }
    std::vector<uint8_t> after = VideoMemory(ColourSegment);
    for (uint32_t offset = 0; offset < after.size(); ++offset) {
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
            int i = column * 8 + (y - 2);
            std::string entry = std::string(1, char('a' + i)) + " name" + char('A' + i) + "xxx.com";
            inside += entry + (column < 2 ? std::string(15 - entry.size(), ' ') : "");
        }
        EXPECT_EQ(WindowCharacters(ColourSegment, y), FramedRow(inside)) << "row " << y;
    }
    EXPECT_EQ(WindowCharacters(ColourSegment, 9).substr(32, 15), "x nameXxxx.com ");
}

TEST_F(WindowTest, FillNamesBlanksTheListFirstAndIgnoresEntriesBeyondTheCount) {
    SetPrograms(3);
    FillNames();
    SetPrograms(2);
    strcpy(ProgramTable[2].Name, "stale.com");
    FillNames();
    EXPECT_EQ(TemplateRow(4), FramedRow(""));
    EXPECT_EQ(TemplateRow(3), FramedRow(" b prog1.com"));
}

TEST_F(WindowTest, TextsNeverRunIntoTheNextRowOrOverTheFrame) {
    // A name that fills all 13 bytes without a NUL, in the right-hand column.
    SetPrograms(17);
    memcpy(ProgramTable[16].Name, "abcdefghijklm", 13);
    FillNames();
    EXPECT_EQ(TemplateRow(2).substr(32), "q abcdefghijklm\xDB");
    EXPECT_EQ(TemplateRow(3), FramedRow(" b prog1.com    j prog9.com"));

    const std::string longLine(60, '#');
    const char* lines[] = {longLine.c_str()};
    WriteLines(lines, 11, 1, 11, 3);
    EXPECT_EQ(TemplateRow(11), "\xDB" + std::string(" ") + std::string(45, '#') + "\xDB");
    EXPECT_EQ(WindowTemplate[11][WindowWidth], '\0');
    EXPECT_EQ(TemplateRow(12), FramedRow(""));
}

// The texts of each phase of a pop-up, written in the order the pop-up writes them.
TEST_F(WindowTest, EachPhaseShowsItsLinesByteForByte) {
    SetPrograms(2);
    FillNames();
    WriteLines(MenuHelpLines, 11, 3, 11, 3);
    const std::string menuHelp[] = {FramedRow(" [Arrow keys]      Select program"),
                                    FramedRow(" [Enter],[Letter]  Load program"), FramedRow(" [Esc]             Exit")};
    EXPECT_EQ(TemplateRow(2), FramedRow(" a prog0.com"));
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(TemplateRow(11 + i), menuHelp[i]);
    }

    auto listShows = [](const std::string& statusLine) {
        for (uint16_t row = 1; row <= 9; ++row) {
            EXPECT_EQ(TemplateRow(row), FramedRow(row == 5 ? statusLine : "")) << "row " << row;
        }
    };

    WriteLines(LoadingLine, 5, 1, 1, 9);
    listShows("  Loading program");
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(TemplateRow(11 + i), menuHelp[i]) << "menu help stays while loading";
    }

    WriteLines(LoadedLine, 5, 1, 1, 9);
    WriteLines(LoadedHelpLines, 11, 2, 11, 3);
    const std::string loadedHelp[] = {FramedRow(" [Hotkey]          Run program"),
                                      FramedRow(" [Esc]             Unload program"), FramedRow("")};
    listShows("  Program loaded");
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(TemplateRow(11 + i), loadedHelp[i]);
    }

    WriteLines(UnloadingLine, 5, 1, 1, 9);
    listShows("  Unloading program");
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(TemplateRow(11 + i), loadedHelp[i]) << "loaded help stays while unloading";
    }
    EXPECT_EQ(TemplateRow(0), ExpectedInitialRows()[0]);
    EXPECT_EQ(TemplateRow(10), ExpectedInitialRows()[10]);
}

TEST_F(WindowTest, ClearRowsBlanksOnlyItsRowsButResetsEveryRowAttribute) {
    SetPrograms(8);
    FillNames();
    for (const uint8_t*& row : RowAttributes) {
        row = HighlightRow;
    }
    ClearRows(2, 0);
    EXPECT_EQ(TemplateRow(2), FramedRow(" a prog0.com"));
    for (uint16_t row = 0; row < WindowRows; ++row) {
        EXPECT_EQ(RowAttributes[row], NormalRow) << row;
    }

    ClearRows(3, 2);
    EXPECT_EQ(TemplateRow(2), FramedRow(" a prog0.com"));
    EXPECT_EQ(TemplateRow(3), FramedRow(""));
    EXPECT_EQ(TemplateRow(4), FramedRow(""));
    EXPECT_EQ(TemplateRow(5), FramedRow(" d prog3.com"));
}

struct CopyCase {
    const char* Name;
    uint8_t Flags;
    uint16_t DestinationOffset, SourceOffset, Maximum;
    uint16_t Count;
    const char* Result;  // the 12 destination bytes afterwards, '.' for a NUL
};

void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.Name;
}

class CopyTextTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyTextTest, CopiesCountsAndTerminates) {
    const CopyCase& c = GetParam();
    const char source[] = "abc\0defghijk";
    char destination[12];
    memset(destination, '-', sizeof destination);
    EXPECT_EQ(CopyText(destination, source, c.DestinationOffset, c.SourceOffset, c.Maximum, c.Flags), c.Count);
    std::string result(destination, sizeof destination);
    for (char& byte : result) {
        byte = byte == '\0' ? '.' : byte;
    }
    EXPECT_EQ(result, c.Result);
}

INSTANTIATE_TEST_SUITE_P(Flags, CopyTextTest,
                         ::testing::Values(CopyCase{"MeasuredStopsBeforeTheNul", 1, 0, 0, 255, 3, "abc---------"},
                                           CopyCase{"MeasuredStopsAtTheMaximum", 1, 0, 0, 2, 2, "ab----------"},
                                           CopyCase{"UnmeasuredCopiesTheMaximumNulIncluded", 0, 0, 0, 6, 6,
                                                    "abc.de------"},
                                           CopyCase{"TerminatedAfterTheCount", 3, 2, 0, 255, 3, "--abc.------"},
                                           CopyCase{"BothOffsets", 3, 5, 4, 3, 3, "-----def.---"},
                                           CopyCase{"NothingToCopyStillTerminates", 3, 1, 3, 255, 0, "-.----------"},
                                           CopyCase{"BackwardsGivesTheSameBytes", 5, 0, 4, 5, 5, "defgh-------"}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.Name); });

TEST(CopyText, BackwardsCopiesAnOverlappingAreaIntact) {
    char buffer[] = "abcdefgh----";
    EXPECT_EQ(CopyText(buffer, buffer, 3, 0, 8, 4), 8);
    EXPECT_EQ(std::string(buffer), "abcabcdefgh-");

    char forwards[] = "abcdefgh----";
    CopyText(forwards, forwards, 3, 0, 8, 0);
    EXPECT_NE(std::string(forwards), "abcabcdefgh-") << "without flag 4 an overlapping copy repeats itself";
}

}  // namespace
