// menu_test.cpp — moving the highlight, choosing by letter or Enter, leaving with Esc, and what the menu shows.
#include "screen/menu.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {

// Each key word holds the scan code in its high byte and the character in its low byte. The arrows
// have a zero low byte, so they can never be taken for letters.
constexpr uint16_t Down = 0x5000, Right = 0x4D00, Left = 0x4B00, Up = 0x4800, Enter = 0x1C0D, Esc = 0x011B;

// Runs one menu opening on the queued keys; every test ends its keys with a key that returns.
int16_t RunMenuWith(std::initializer_list<uint16_t> keys) {
    sim::Pc().Keys.assign(keys.begin(), keys.end());
    int16_t result = RunMenu();
    EXPECT_TRUE(sim::Pc().Keys.empty()) << "the menu returned before its last key";
    return result;
}

// Window column where the name of entry i starts, and its window row.
uint16_t NameColumn(int16_t i) {
    // Entries fill columns of eight, each 15 cells wide; the last 2 steps over the letter and the
    // blank before the name. Entry 18 lies in column 2, so its name starts at 2 + 30 + 2 = 34.
    return static_cast<uint16_t>(2 + 15 * (i / 8) + 2);
}
uint16_t EntryRow(int16_t i) {
    // The list begins at window row 2 and wraps after eight entries, so entries 1, 9 and 17 share
    // row 3.
    return static_cast<uint16_t>(2 + i % 8);
}

// Adds the highlight check to the screen fixture. It reads video memory after RunMenu has
// returned, so it sees what the last opening left there.
class MenuTest : public ScreenTest {
protected:
    // The window as drawn shows exactly the 12 name cells of entry i in the highlight colour.
    void ExpectHighlightOn(int16_t i, uint16_t segment = ColourSegment) {
        // Every row is compared in full, so a highlight left behind on an old entry fails as
        // surely as a missing one.
        for (uint16_t y = 0; y < WindowRows; ++y) {
            std::string expected = SameAttribute(NormalAttribute);
            if (y == EntryRow(i)) {
                // Twelve cells are replaced by twelve, which keeps the row length equal to the row
                // read back.
                expected.replace(NameColumn(i), 12, 12, static_cast<char>(HighlightAttribute));
            }
            EXPECT_EQ(WindowAttributes(segment, y), expected) << "row " << y << ", highlight expected on " << i;
        }
    }
};

struct MoveCase {
    int16_t Programs;
    int16_t From;
    uint16_t Key;
    // Equal to From when the arrow has no entry to go to and must be ignored.
    int16_t To;
};

// GoogleTest finds this by argument type and uses it to describe a case. std::hex stays in force
// on the stream, so std::dec must come before the entry numbers.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.Programs << " programs, key " << std::hex << c.Key << std::dec << " from " << c.From << " to " << c.To;
}

class MenuMoveTest : public MenuTest, public ::testing::WithParamInterface<MoveCase> {};

// MenuSelection is both the starting point and the outcome: the menu opens on it, moves it, and
// leaves it moved although Esc returns -1.
TEST_P(MenuMoveTest, ArrowMovesTheSelectionAndItsHighlight) {
    const MoveCase& c = GetParam();
    SetPrograms(c.Programs);
    MenuSelection = c.From;
    EXPECT_EQ(RunMenuWith({c.Key, Esc}), -1);
    EXPECT_EQ(MenuSelection, c.To);
    ExpectHighlightOn(c.To);
}

// Left and Right step by eight, Up and Down by one. With ten programs the second column holds only
// 8 and 9: Right from 1 reaches 9, while Down from 7 runs on to the top of that column.
INSTANTIATE_TEST_SUITE_P(TenPrograms, MenuMoveTest,
                         ::testing::Values(MoveCase{10, 3, Right, 3},  // entry 11 does not exist
                                           MoveCase{10, 1, Right, 9}, MoveCase{10, 7, Down, 8}, MoveCase{10, 8, Up, 7},
                                           MoveCase{10, 9, Left, 1}, MoveCase{10, 9, Down, 9}));

INSTANTIATE_TEST_SUITE_P(OneProgram, MenuMoveTest,
                         ::testing::Values(MoveCase{1, 0, Down, 0}, MoveCase{1, 0, Up, 0}, MoveCase{1, 0, Left, 0},
                                           MoveCase{1, 0, Right, 0}));

// Three full columns, checked one step either side of each limit: 15 + 8 = 23 is the last entry,
// but 16 + 8 = 24 is one too far, and 7 - 8 falls below zero. A refused move stays put and does
// not wrap or clamp to the nearest entry.
INSTANTIATE_TEST_SUITE_P(Edges, MenuMoveTest,
                         ::testing::Values(MoveCase{24, 0, Up, 0}, MoveCase{24, 5, Left, 5}, MoveCase{24, 7, Left, 7},
                                           MoveCase{24, 8, Left, 0}, MoveCase{24, 16, Right, 16},
                                           MoveCase{24, 23, Right, 23}, MoveCase{24, 15, Right, 23},
                                           MoveCase{24, 23, Down, 23}, MoveCase{24, 8, Up, 7},
                                           MoveCase{24, 15, Down, 16}));

TEST_F(MenuTest, ASequenceOfArrowsWalksTheColumns) {
    SetPrograms(10);
    // The selection goes 1, 2, stays 2 (10 does not exist), 1, stays 1, 9, stays 9 twice, and
    // Enter returns it.
    EXPECT_EQ(RunMenuWith({Down, Down, Right, Up, Left, Right, Right, Down, Enter}), 9);
    EXPECT_EQ(MenuSelection, 9);
}

struct LetterCase {
    int16_t Programs;
    uint16_t Key;
    int16_t Result;  // -1: ignored, so the Esc behind it returns
};

void PrintTo(const LetterCase& c, std::ostream* os) {
    *os << c.Programs << " programs, key " << std::hex << c.Key << std::dec << " gives " << c.Result;
}

class MenuLetterTest : public MenuTest, public ::testing::WithParamInterface<LetterCase> {};

// A letter returns its entry without moving the selection. The starting value 1 is not the result
// of any case, so a letter that also moved the selection would be noticed.
TEST_P(MenuLetterTest, ALetterChoosesByItsCharacterCodeAlone) {
    const LetterCase& c = GetParam();
    SetPrograms(c.Programs);
    MenuSelection = 1;
    if (c.Result >= 0) {
        // A choosing letter ends the menu by itself; an Esc behind it would stay queued and fail
        // the check in RunMenuWith.
        EXPECT_EQ(RunMenuWith({c.Key}), c.Result);
    } else {
        EXPECT_EQ(RunMenuWith({c.Key, Esc}), -1);
    }
    EXPECT_EQ(MenuSelection, 1);
    ExpectHighlightOn(1);
}

// The entry is the distance from 'a' or 'A' in the low byte: 0x63 - 0x61 = 2, whatever the scan
// code. With 24 programs 'x' gives 23, the last, and 'y' gives 24, which is ignored. Enter and
// Esc, in contrast, must match as whole words.
INSTANTIATE_TEST_SUITE_P(Keys, MenuLetterTest,
                         ::testing::Values(LetterCase{4, 0x2E63, 2},   // 'c'
                                           LetterCase{4, 0x2E43, 2},   // 'C'
                                           LetterCase{4, 0x0063, 2},   // 'c' with no scan code
                                           LetterCase{4, 0x1E61, 0},   // 'a'
                                           LetterCase{4, 0x2064, 3},   // 'd', the last program
                                           LetterCase{4, 0x1265, -1},  // 'e': beyond the last program
                                           LetterCase{4, 0x1245, -1},  // 'E'
                                           LetterCase{24, 0x2D78, 23}, LetterCase{24, 0x2D58, 23},  // 'x', 'X'
                                           LetterCase{24, 0x1579, -1},                              // 'y'
                                           LetterCase{24, 0x2C5A, -1},                              // 'Z'
                                           LetterCase{24, 0x1A5B, -1},   // '[' lies above 'Z'
                                           LetterCase{24, 0x2960, -1},   // '`' lies below 'a'
                                           LetterCase{24, 0x00E1, -1},   // a code page 437 letter
                                           LetterCase{24, 0x1E01, -1},   // Ctrl+A
                                           LetterCase{24, 0x1E00, -1},   // Alt+A
                                           LetterCase{24, 0x320D, -1},   // Ctrl+M is not Enter
                                           LetterCase{24, 0x1C0A, -1},   // Ctrl+Enter
                                           LetterCase{24, 0x0D1B, -1},   // Esc's code with another scan code
                                           LetterCase{1, 0x3062, -1}));  // 'b' with one program

// These words carry the scan codes of the arrows and Home, but a digit in the low byte, so
// comparing the scan code alone would misread them. Entry 9 of 24 has a neighbour in all four
// directions, so no edge holds it in place.
TEST_F(MenuTest, KeypadDigitsWithNumLockDoNotMove) {
    SetPrograms(24);
    MenuSelection = 9;
    EXPECT_EQ(RunMenuWith({0x5032, 0x4838, 0x4B34, 0x4D36, 0x4737, Esc}), -1);
    EXPECT_EQ(MenuSelection, 9);
    ExpectHighlightOn(9);
}

TEST_F(MenuTest, EnterChoosesTheSelectionAndEscLeavesWithTheHighlightInPlace) {
    SetPrograms(5);
    MenuSelection = 3;
    EXPECT_EQ(RunMenuWith({Enter}), 3);
    // The second opening starts from the 3 that Enter left unchanged, so one Down gives 4.
    EXPECT_EQ(RunMenuWith({Down, Esc}), -1);
    EXPECT_EQ(MenuSelection, 4);
    ExpectHighlightOn(4);
}

// Arrow moves made before the letter persist, but the chosen entry, 0x66 - 0x61 = 5, is only
// returned and never becomes the selection.
TEST_F(MenuTest, AfterALetterChoiceTheNextOpeningHighlightsTheOldSelection) {
    SetPrograms(10);
    EXPECT_EQ(RunMenuWith({Down, Down, 0x2166}), 5);  // 'f'
    EXPECT_EQ(MenuSelection, 2);
    EXPECT_EQ(RunMenuWith({Esc}), -1);
    ExpectHighlightOn(2);
}

TEST_F(MenuTest, TheSelectionSurvivesBetweenOpeningsAndPopups) {
    SetPrograms(10);
    EXPECT_EQ(RunMenuWith({Down, Down, Down, Down, Down, Esc}), -1);
    EXPECT_EQ(RunMenuWith({0x2064}), 3);  // 'd' chooses entry 3 and leaves the selection on 5

    // A menu opened between OpenScreen and CloseScreen must find the same selection, and closing
    // must not reset it.
    uint16_t handle = OpenPagingFile();
    OpenScreen(handle);
    EXPECT_EQ(RunMenuWith({Esc}), -1);
    CloseScreen(handle);
    EXPECT_EQ(MenuSelection, 5);
    ExpectHighlightOn(5);
    EXPECT_EQ(RunMenuWith({Enter}), 5);
}

TEST_F(MenuTest, TheMenuShowsTheProgramsAndItsHelpLines) {
    SetPrograms(3);
    RunMenuWith({Esc});
    EXPECT_EQ(WindowCharacters(ColourSegment, 1), FramedRow(""));
    EXPECT_EQ(WindowCharacters(ColourSegment, 2), FramedRow(" a prog0.com"));
    EXPECT_EQ(WindowCharacters(ColourSegment, 4), FramedRow(" c prog2.com"));
    // Row 5 is the first list row after three programs and must be blank, with no letter offered
    // for a missing entry.
    EXPECT_EQ(WindowCharacters(ColourSegment, 5), FramedRow(""));
    EXPECT_EQ(WindowCharacters(ColourSegment, 11), FramedRow(" [Arrow keys]      Select program"));
    EXPECT_EQ(WindowCharacters(ColourSegment, 12), FramedRow(" [Enter],[Letter]  Load program"));
    EXPECT_EQ(WindowCharacters(ColourSegment, 13), FramedRow(" [Esc]             Exit"));
    ExpectHighlightOn(0);
}

TEST_F(MenuTest, AnOpeningAfterTheLoadedPhaseReplacesItsTextsAndAttributes) {
    SetPrograms(2);
    // Puts other texts on the screen before the menu opens, so the checks below pass only if the
    // opening redraws the rows instead of relying on a clean window.
    WriteLines(LoadedLine, StatusRow, 1);
    WriteLines(LoadedHelpLines, HelpFirstRow, 2);
    MenuSelection = 1;
    RunMenuWith({Esc});
    EXPECT_EQ(WindowCharacters(ColourSegment, 3), FramedRow(" b prog1.com"));
    EXPECT_EQ(WindowCharacters(ColourSegment, 5), FramedRow(""));
    EXPECT_EQ(WindowCharacters(ColourSegment, 11), FramedRow(" [Arrow keys]      Select program"));
    EXPECT_EQ(WindowCharacters(ColourSegment, 13), FramedRow(" [Esc]             Exit"));
    ExpectHighlightOn(1);
}

struct MenuSchemeCase {
    uint8_t BiosMode;
    uint16_t Segment;
    uint8_t Normal, Highlight;
};

void PrintTo(const MenuSchemeCase& c, std::ostream* os) {
    *os << "mode " << int(c.BiosMode);
}

class MenuSchemeTest : public MenuTest, public ::testing::WithParamInterface<MenuSchemeCase> {};

TEST_P(MenuSchemeTest, TheHighlightUsesTheAdaptersColours) {
    const MenuSchemeCase& c = GetParam();
    sim::SetBiosVideoMode(c.BiosMode);
    // The mode has to be set first, because VideoSegment is asked for the segment that selects the
    // scheme, and the scheme must be in force before the menu draws.
    UseScheme(VideoSegment());
    SetPrograms(20);
    MenuSelection = 18;
    RunMenuWith({Esc});
    std::string row = SameAttribute(c.Normal);
    // Entry 18 is in the third column: name column 34, row 2 + 18 % 8 = 4. The row above must stay
    // wholly normal.
    row.replace(34, 12, 12, static_cast<char>(c.Highlight));
    EXPECT_EQ(WindowAttributes(c.Segment, 4), row);
    EXPECT_EQ(WindowAttributes(c.Segment, 3), SameAttribute(c.Normal));
}

// In both schemes the highlight is the normal attribute with foreground and background swapped,
// 0x17 becoming 0x71.
INSTANTIATE_TEST_SUITE_P(Adapters, MenuSchemeTest,
                         ::testing::Values(MenuSchemeCase{7, MonochromeSegment, 0x07, 0x70},
                                           MenuSchemeCase{3, ColourSegment, 0x17, 0x71}));

TEST_F(MenuTest, KeysComeOnlyFromTheBiosKeyboardService) {
    SetPrograms(3);
    // Drops the calls logged during setup, so that only those of the menu are judged.
    sim::Pc().Calls.clear();
    RunMenuWith({0x1F73, Down, Esc});  // 's' is ignored
    std::vector<uint16_t> keyboard;
    for (const sim::Call& call : sim::Pc().Calls) {
        ASSERT_EQ(call.Kind, sim::CallKind::Interrupt);
        ASSERT_EQ(call.Number, 0x16) << "only INT 16h while the menu waits";
        keyboard.push_back(call.AX);
    }
    // AH = 01h asks whether a key is waiting and AH = 00h takes it. Three queued keys therefore
    // give three such pairs, the ignored 's' included.
    EXPECT_EQ(keyboard, (std::vector<uint16_t>{0x0100, 0x0000, 0x0100, 0x0000, 0x0100, 0x0000}));
    EXPECT_EQ(MenuSelection, 1);
}

}  // namespace
