// renderer.cpp — writes the window straight into text video memory, and saves and restores the cells under it.
#include "screen/renderer.h"

#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/window.h"

uint8_t ScreenSaveBuffer[ScreenSaveBufferSize];

namespace {

constexpr uint16_t BiosDataSegment = 0x0040;
constexpr uint16_t BiosPageOffset = 0x004E;
constexpr uint16_t ScreenColumns = 80;
constexpr uint16_t ScreenRowBytes = ScreenColumns * 2;

uint16_t CellOffset(uint16_t row, uint16_t column) {
    // A cell takes two bytes and a row 80 cells, so with the active page at offset 0, row 5 and
    // column 16 give (5 x 80 + 16) x 2 = 832.
    return static_cast<uint16_t>(PageOffset() + (row * ScreenColumns + column) * 2);
}

}  // namespace

uint16_t PageOffset() {
    return PeekWord(BiosDataSegment, BiosPageOffset);
}

void DrawWindow() {
    uint16_t segment = VideoSegment();
    uint16_t start = CellOffset(WindowTop, WindowLeft);
    // Pass 0 writes the characters to the even bytes, pass 1 the attributes to the odd bytes.
    for (uint16_t pass = 0; pass < 2; ++pass) {
        for (uint16_t row = 0; row < WindowRows; ++row) {
            // Adding pass picks the byte within the cell and the step of 2 keeps to it: on a page
            // at offset 0 the top left cell has its character at 832 and its attribute at 833.
            uint16_t cell = static_cast<uint16_t>(start + row * ScreenRowBytes + pass);
            for (uint16_t column = 0; column < WindowWidth; ++column, cell += 2) {
                uint8_t value =
                    pass == 0 ? static_cast<uint8_t>(WindowCharacter(row, column)) : WindowAttribute(row, column);
                PokeByte(segment, cell, value);
            }
        }
    }
}

void SaveRect(uint8_t* buffer, uint16_t column, uint16_t row, uint16_t width, uint16_t height) {
    uint16_t bytes = static_cast<uint16_t>(width * 2);
    for (uint16_t k = 0; k < height; ++k, buffer += bytes) {
        // Rows lie packed in the buffer, 96 bytes apart for the 48-column window, but 160 apart on
        // the screen, so the offset is worked out anew for each row.
        CopyFromFar(buffer, ScreenSegment, CellOffset(static_cast<uint16_t>(row + k), column), bytes);
    }
}

// Needs the same rectangle, ScreenSegment and active page as the matching SaveRect, since the
// buffer records none of them.
void RestoreRect(const uint8_t* buffer, uint16_t column, uint16_t row, uint16_t width, uint16_t height) {
    uint16_t bytes = static_cast<uint16_t>(width * 2);
    for (uint16_t k = 0; k < height; ++k, buffer += bytes) {
        CopyToFar(ScreenSegment, CellOffset(static_cast<uint16_t>(row + k), column), buffer, bytes);
    }
}
