// window.h — the pop-up window's template of characters, its row attributes, its texts and the routines that edit them.
#pragma once

#include <stdint.h>

#include "screen/colours.h"

constexpr uint16_t WindowRows = 15;
constexpr uint16_t TemplateRowSize = WindowWidth + 1;  // 48 characters and a NUL
constexpr uint16_t FirstTextColumn = 1;                // columns 0 and 47 are the frame
constexpr uint16_t LastTextColumn = 46;
constexpr uint16_t LineColumn = 2;  // where help and status lines start

// The window rows that the texts and the list use.
constexpr uint16_t ListFirstRow = 1;
constexpr uint16_t ListRows = 9;
constexpr uint16_t StatusRow = 5;
constexpr uint16_t HelpFirstRow = 11;
constexpr uint16_t HelpRows = 3;

// CopyText flags.
constexpr uint8_t CopyMeasure = 1;    // stop before a NUL within maximum bytes
constexpr uint8_t CopyTerminate = 2;  // write a NUL after the copied bytes
constexpr uint8_t CopyBackwards = 4;  // copy from the last byte to the first

// 15 rows of 48 code page 437 characters, each row followed by a NUL.
extern char WindowTemplate[WindowRows][TemplateRowSize];
// The rows of the template, row 0 first: the template itself, so that no table of row addresses stays resident.
inline constexpr char (&TemplateRows)[WindowRows][TemplateRowSize] = WindowTemplate;
// Each row's colours: NormalRow or HighlightRow.
extern const uint8_t* RowAttributes[WindowRows];

extern const char* const MenuHelpLines[3];
extern const char* const LoadedHelpLines[2];
extern const char* const LoadingLine[1];
extern const char* const LoadedLine[1];
extern const char* const UnloadingLine[1];

// Copies from source + sourceOffset to destination + destinationOffset; returns the number of bytes copied.
uint16_t CopyText(char* destination, const char* source, uint16_t destinationOffset, uint16_t sourceOffset,
                  uint16_t maximum, uint8_t flags);

// Blanks columns 1 to 46 of count rows from firstRow, then points every row at NormalRow.
void ClearRows(uint16_t firstRow, uint16_t count);

// ClearRows (clearFirst, clearCount), then lineCount lines into the rows from firstRow, from column 2.
void WriteLines(const char* const* lines, uint16_t firstRow, uint16_t lineCount, uint16_t clearFirst,
                uint16_t clearCount);

// Blanks the list rows and writes every captured program's letter and name at its menu place.
void FillNames();
