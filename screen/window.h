// window.h — what the pop-up window shows, cell by cell: the frame, the list area and the help area.
#pragma once

#include <stdint.h>

#include "screen/colours.h"

constexpr uint16_t WindowRows = 15;
constexpr uint16_t FirstTextColumn = 1;  // columns 0 and 47 are the frame
constexpr uint16_t LastTextColumn = 46;
constexpr uint16_t LineColumn = 2;  // where help and status lines start

// The window rows that the texts and the list use.
constexpr uint16_t ListFirstRow = 1;
constexpr uint16_t StatusRow = 5;
constexpr uint16_t HelpFirstRow = 11;
constexpr uint16_t HelpRows = 3;

extern const char* const MenuHelpLines[3];
extern const char* const LoadedHelpLines[2];
extern const char* const LoadingLine[1];
extern const char* const LoadedLine[1];
extern const char* const UnloadingLine[1];
extern const char* const SwapBackFailedLine[1];

// The lines that an area shows from row firstRow on, from column 2: the help area (rows 11 to 13) when firstRow
// lies in it, else the list area (rows 1 to 9), where they take the place of the names. The lines are not copied:
// they must stay where they are. Both areas start empty.
void WriteLines(const char* const* lines, uint16_t firstRow, uint16_t lineCount);

// The list area shows every captured program's letter and name at its menu place, the selected one highlighted.
void FillNames();

// The code page 437 character and the colour attribute of window cell (row, column). The frame is a solid box:
// full-block sides, a half-block top edge with the title, a half-block bottom edge, and a thin line in row 10.
char WindowCharacter(uint16_t row, uint16_t column);
uint8_t WindowAttribute(uint16_t row, uint16_t column);
