// window.cpp — the window's texts, and the character and colour of each of its cells, composed when it is drawn.
#include "screen/window.h"

#include "core/program_table.h"
#include "screen/menu.h"

const char* const MenuHelpLines[3] = {
    "[Arrow keys]      Select program",
    "[Enter],[Letter]  Load program",
    "[Esc]             Exit",
};
const char* const LoadedHelpLines[2] = {
    "[Hotkey]          Run program",
    "[Esc]             Unload program",
};
const char* const LoadingLine[1] = {" Loading program"};
const char* const LoadedLine[1] = {" Program loaded"};
const char* const UnloadingLine[1] = {" Unloading program"};
const char* const SwapBackFailedLine[1] = {" Cannot swap back: [Esc] tries again"};

namespace {

constexpr uint8_t FullBlock = 0xDB;
constexpr uint8_t UpperHalfBlock = 0xDF;
constexpr uint8_t LowerHalfBlock = 0xDC;
constexpr uint8_t ThinLine = 0xC4;
constexpr uint16_t SeparatorRow = 10;
constexpr uint16_t BottomRow = 14;
constexpr uint16_t TitleColumn = 18;
const char Title[] = " Pagedock ";

// Menu places: three columns of eight entries from row 2, each 15 cells wide from column 2, a letter, a blank and
// up to 13 characters of the name; the selection highlights the 12 cells from the name's first.
constexpr uint16_t EntriesPerColumn = 8;
constexpr uint16_t NamesFirstRow = 2;
constexpr uint16_t EntryCells = 15;
constexpr uint16_t NameCell = 2;
constexpr uint16_t HighlightCells = 12;

// The lines that each area shows; in place of list lines, the names while the menu shows them.
struct AreaLines {
    const char* const* Lines;
    uint16_t FirstRow;
    uint16_t Count;
};
AreaLines ListLines;
AreaLines HelpLines;
bool NamesShown;

// Character index of text, or a blank once the text has ended before it.
char TextCharacter(const char* text, uint16_t index) {
    for (uint16_t i = 0; i <= index; ++i) {
        if (text[i] == '\0') {
            return ' ';
        }
    }
    return text[index];
}

char LineCharacter(const AreaLines& area, uint16_t row, uint16_t column) {
    uint16_t line = static_cast<uint16_t>(row - area.FirstRow);
    if (line >= area.Count || column < LineColumn) {
        return ' ';
    }
    return TextCharacter(area.Lines[line], static_cast<uint16_t>(column - LineColumn));
}

// The entry whose menu place holds the cell, whether a program is captured there or not; -1 for none. cell is the
// cell's place within the entry.
int16_t PlaceAt(uint16_t row, uint16_t column, uint16_t& cell) {
    uint16_t group = static_cast<uint16_t>((column - LineColumn) / EntryCells);
    cell = static_cast<uint16_t>((column - LineColumn) % EntryCells);
    bool inPlace = row >= NamesFirstRow && row < NamesFirstRow + EntriesPerColumn && column >= LineColumn && group < 3;
    return inPlace ? static_cast<int16_t>(row - NamesFirstRow + EntriesPerColumn * group) : -1;
}

}  // namespace

void WriteLines(const char* const* lines, uint16_t firstRow, uint16_t lineCount) {
    if (firstRow >= HelpFirstRow) {
        HelpLines = AreaLines{lines, firstRow, lineCount};
    } else {
        ListLines = AreaLines{lines, firstRow, lineCount};
        NamesShown = false;
    }
}

void FillNames() {
    NamesShown = true;
}

char WindowCharacter(uint16_t row, uint16_t column) {
    if (column < FirstTextColumn || column > LastTextColumn) {
        return static_cast<char>(FullBlock);
    }
    if (row == 0) {
        uint16_t title = static_cast<uint16_t>(column - TitleColumn);
        return title < sizeof Title - 1 ? Title[title] : static_cast<char>(UpperHalfBlock);
    }
    if (row == SeparatorRow) {
        return static_cast<char>(ThinLine);
    }
    if (row == BottomRow) {
        return static_cast<char>(LowerHalfBlock);
    }
    if (row >= HelpFirstRow) {
        return LineCharacter(HelpLines, row, column);
    }
    if (!NamesShown) {
        return LineCharacter(ListLines, row, column);
    }
    uint16_t cell = 0;
    int16_t entry = PlaceAt(row, column, cell);
    if (entry < 0 || entry >= ProgramCount || cell == 1) {
        return ' ';
    }
    return cell == 0 ? static_cast<char>('a' + entry)
                     : TextCharacter(ProgramTable[entry].Name, static_cast<uint16_t>(cell - NameCell));
}

uint8_t WindowAttribute(uint16_t row, uint16_t column) {
    uint16_t cell = 0;
    bool highlighted = NamesShown && row < SeparatorRow && PlaceAt(row, column, cell) == MenuSelection &&
                       cell >= NameCell && cell < NameCell + HighlightCells;
    return highlighted ? HighlightAttribute : NormalAttribute;
}
