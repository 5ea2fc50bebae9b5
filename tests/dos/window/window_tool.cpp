// window_tool.cpp — WINDOW.COM: opens Pagedock's screen, runs its menu over a test screen and closes it, for tests.
//
// WINDOW    fills the text screen with a pattern and waits for a key; then the menu, then it writes C:\WINDOW.RES
//           and waits for another key before it ends, so that the screen can be read back in between.
// WINDOW G  switches to mode 12h and draws a pattern into all four planes, dumps them to C:\BEFORE.BIN, runs the
//           menu and dumps them again to C:\AFTER.BIN before it writes C:\WINDOW.RES and ends.
// WINDOW.RES holds the menu's result (a 16-bit word) and the video mode after CloseScreen (a byte); the return code
// is the result's low byte. The paging file is C:\WINDOW.DAT.
#include "core/program_table.h"
#include "install/attributes.h"
#include "install/command_line.h"
#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/menu.h"
#include "screen/video_mode.h"
#include "swap/paging_file.h"

namespace {

constexpr uint16_t TextColumns = 80;
constexpr uint16_t TextRows = 25;
constexpr uint16_t PlaneSegment = 0xA000;
constexpr uint16_t VisiblePlaneBytes = 38400;  // 640 x 480 pixels, one bit each
constexpr uint8_t GraphicsMode = 0x12;

// Foreground colours on black for the text pattern.
const uint8_t PatternColours[] = {0x07, 0x08, 0x03, 0x0B, 0x06, 0x02};

const char* const FakeNames[] = {"notepad.com", "asciitab.com", "clock.com", "calc.com", "dialer.com"};
constexpr int16_t FakeCount = sizeof FakeNames / sizeof FakeNames[0];

CommandLine Line;

void FillProgramTable() {
    for (int16_t i = 0; i < FakeCount; ++i) {
        const char* name = FakeNames[i];
        for (uint16_t k = 0; name[k] != '\0'; ++k) {
            ProgramTable[i].Name[k] = name[k];
        }
    }
    ProgramCount = FakeCount;
}

// Row r reads "row rr " followed by letters; the colours change along the row and from row to row.
void DrawTextPattern() {
    for (uint16_t row = 0; row < TextRows; ++row) {
        for (uint16_t column = 0; column < TextColumns; ++column) {
            char character = static_cast<char>('A' + (row + column) % 26);
            if (column < 7) {
                const char label[] = {
                    'r', 'o', 'w', ' ', static_cast<char>('0' + row / 10), static_cast<char>('0' + row % 10), ' '};
                character = label[column];
            }
            uint8_t attribute = PatternColours[(row * 3 + column / 8) % sizeof PatternColours];
            uint16_t offset = static_cast<uint16_t>((row * TextColumns + column) * 2);
            PokeByte(ColourSegment, offset, static_cast<uint8_t>(character));
            PokeByte(ColourSegment, static_cast<uint16_t>(offset + 1), attribute);
        }
    }
}

void DrawPlanePattern() {
    for (uint8_t plane = 0; plane < 4; ++plane) {
        OutPort(0x3C4, 2);
        OutPort(0x3C5, static_cast<uint8_t>(1 << plane));
        for (uint16_t i = 0; i < VisiblePlaneBytes; ++i) {
            PokeByte(PlaneSegment, i, static_cast<uint8_t>(i * (2 * plane + 1) + (i >> 7) + 0x40 * plane));
        }
    }
    OutPort(0x3C4, 2);
    OutPort(0x3C5, 0x0F);
}

// Writes the visible part of planes 0 to 3, one after the other, to a new file.
void DumpPlanes(const char* path) {
    DosResult created = DosCreate(path, 0);
    if (created.Failed) {
        return;
    }
    for (uint8_t plane = 0; plane < 4; ++plane) {
        OutPort(0x3CE, 4);
        OutPort(0x3CF, plane);
        WriteFar(created.Value, PlaneSegment, 0, VisiblePlaneBytes);
    }
    DosClose(created.Value);
}

void WriteResult(int16_t result) {
    DosResult created = DosCreate("C:\\WINDOW.RES", 0);
    if (created.Failed) {
        return;
    }
    const uint8_t record[3] = {static_cast<uint8_t>(result), static_cast<uint8_t>(static_cast<uint16_t>(result) >> 8),
                               VideoGetMode()};
    WriteNear(created.Value, record, sizeof record);
    DosClose(created.Value);
}

}  // namespace

extern "C" void StartProgram() {
    SplitCommandLine(ProgramPsp, Line);
    bool graphics = Line.WordCount > 1 && (Line.Words[1][0] | 0x20) == 'g';
    FillProgramTable();
    ScreenSegment = VideoSegment();
    InitAttributes();
    DosResult pagingFile = DosCreate("C:\\WINDOW.DAT", 0);
    if (pagingFile.Failed) {
        DosTerminate(254);
    }

    if (graphics) {
        VideoSetMode(GraphicsMode);
        DrawPlanePattern();
        DumpPlanes("C:\\BEFORE.BIN");
    } else {
        DrawTextPattern();
        GetKey();
    }
    OpenScreen(pagingFile.Value);
    int16_t result = RunMenu();
    CloseScreen(pagingFile.Value);
    if (graphics) {
        DumpPlanes("C:\\AFTER.BIN");
    }
    WriteResult(result);
    if (!graphics) {
        GetKey();
    }
    DosClose(pagingFile.Value);
    DosTerminate(static_cast<uint8_t>(result));
}
