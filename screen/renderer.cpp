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
    return static_cast<uint16_t>(PageOffset() + (row * ScreenColumns + column) * 2);
}

}  // namespace

uint16_t PageOffset() {
    return PeekWord(BiosDataSegment, BiosPageOffset);
}

void CopyRowsToScreen(const char (*textRows)[TemplateRowSize], const uint8_t* const* attributeRows, uint16_t firstRow,
                      uint16_t firstColumn, uint16_t top, uint16_t bottom, uint16_t left, uint16_t right) {
    uint16_t rows = static_cast<uint16_t>(bottom - top + 1);
    uint16_t columns = static_cast<uint16_t>(right - left + 1);
    uint16_t start = CellOffset(top, left);
    uint16_t segment = VideoSegment();
    // Pass 0 writes the characters to the even bytes, pass 1 the attributes to the odd bytes.
    for (uint16_t pass = 0; pass < 2; ++pass) {
        for (uint16_t k = 0; k < rows; ++k) {
            const uint8_t* from =
                pass == 0 ? reinterpret_cast<const uint8_t*>(textRows[firstRow + k]) : attributeRows[firstRow + k];
            uint16_t cell = static_cast<uint16_t>(start + k * ScreenRowBytes + pass);
            for (uint16_t column = 0; column < columns; ++column, cell += 2) {
                PokeByte(segment, cell, from[firstColumn + column]);
            }
        }
    }
}

void DrawWindow() {
    CopyRowsToScreen(TemplateRows, RowAttributes, 0, 0, WindowTop, WindowBottom, WindowLeft, WindowRight);
}

void SaveRect(uint8_t* buffer, uint16_t column, uint16_t row, uint16_t width, uint16_t height) {
    uint16_t bytes = static_cast<uint16_t>(width * 2);
    for (uint16_t k = 0; k < height; ++k, buffer += bytes) {
        CopyFromFar(buffer, ScreenSegment, CellOffset(static_cast<uint16_t>(row + k), column), bytes);
    }
}

void RestoreRect(const uint8_t* buffer, uint16_t column, uint16_t row, uint16_t width, uint16_t height) {
    uint16_t bytes = static_cast<uint16_t>(width * 2);
    for (uint16_t k = 0; k < height; ++k, buffer += bytes) {
        CopyToFar(ScreenSegment, CellOffset(static_cast<uint16_t>(row + k), column), buffer, bytes);
    }
}
