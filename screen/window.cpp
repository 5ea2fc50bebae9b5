// window.cpp — the window template in code page 437, its texts, and the routines that write rows and names into it.
#include "screen/window.h"

#include "core/program_table.h"
#include "platform/platform.h"

char WindowTemplate[WindowRows][TemplateRowSize] = {
    // 0: full-block sides, a half-block top edge with the title
    "\xDB"
    "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
    " Pagedock "
    "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF"
    "\xDB",
    // 1 to 9: the list area
    "\xDB"
    "                                              "
    "\xDB",
    "\xDB"
    "                                              "
    "\xDB",
    "\xDB"
    "                                              "
    "\xDB",
    "\xDB"
    "                                              "
    "\xDB",
    "\xDB"
    "                                              "
    "\xDB",
    "\xDB"
    "                                              "
    "\xDB",
    "\xDB"
    "                                              "
    "\xDB",
    "\xDB"
    "                                              "
    "\xDB",
    "\xDB"
    "                                              "
    "\xDB",
    // 10: the line between the list and the help area
    "\xDB"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xDB",
    // 11 to 13: the help area
    "\xDB"
    "                                              "
    "\xDB",
    "\xDB"
    "                                              "
    "\xDB",
    "\xDB"
    "                                              "
    "\xDB",
    // 14: the half-block bottom edge
    "\xDB"
    "\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"
    "\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC\xDC"
    "\xDB",
};

// Set by the first ClearRows, before anything is drawn.
PSP_TAIL const uint8_t* RowAttributes[WindowRows];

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

namespace {

// Copies a NUL-terminated text into a template row from column on, never beyond column 46.
void PlaceText(char* row, const char* text, uint16_t column) {
    CopyText(row, text, column, 0, static_cast<uint16_t>(LastTextColumn + 1 - column), CopyMeasure);
}

}  // namespace

uint16_t CopyText(char* destination, const char* source, uint16_t destinationOffset, uint16_t sourceOffset,
                  uint16_t maximum, uint8_t flags) {
    const char* from = source + sourceOffset;
    char* to = destination + destinationOffset;
    uint16_t count = maximum;
    if (flags & CopyMeasure) {
        count = 0;
        while (count < maximum && from[count] != '\0') {
            ++count;
        }
    }
    if (flags & CopyBackwards) {
        for (uint16_t i = count; i != 0; --i) {
            to[i - 1] = from[i - 1];
        }
    } else {
        for (uint16_t i = 0; i < count; ++i) {
            to[i] = from[i];
        }
    }
    if (flags & CopyTerminate) {
        to[count] = '\0';
    }
    return count;
}

void ClearRows(uint16_t firstRow, uint16_t count) {
    for (uint16_t row = firstRow; row < firstRow + count; ++row) {
        for (uint16_t column = FirstTextColumn; column <= LastTextColumn; ++column) {
            WindowTemplate[row][column] = ' ';
        }
    }
    for (uint16_t row = 0; row < WindowRows; ++row) {
        RowAttributes[row] = NormalRow;
    }
}

void WriteLines(const char* const* lines, uint16_t firstRow, uint16_t lineCount, uint16_t clearFirst,
                uint16_t clearCount) {
    ClearRows(clearFirst, clearCount);
    for (uint16_t i = 0; i < lineCount; ++i) {
        PlaceText(TemplateRows[firstRow + i], lines[i], LineColumn);
    }
}

void FillNames() {
    ClearRows(ListFirstRow, ListRows);
    for (int16_t i = 0; i < ProgramCount; ++i) {
        const ProgramEntry& entry = ProgramTable[i];
        char* row = TemplateRows[entry.MenuRow];
        row[entry.MenuColumn] = static_cast<char>('a' + i);
        PlaceText(row, entry.Name, static_cast<uint16_t>(entry.MenuColumn + 2));
    }
}
