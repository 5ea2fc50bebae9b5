// gfxwait_tool.cpp — GFXWAIT.COM: a mode 12h foreground that waits for a key under Pagedock's pop-up, for tests.
//
// It switches to mode 12h, draws a pattern into all four planes and creates C:\GFXWAIT.RDY. Then it polls the BIOS
// keyboard buffer, takes the first key, and writes C:\GFXWAIT.RES: the video mode as the BIOS reports it (a byte),
// the key word it took (16 bits), and the visible part of planes 0 to 3, one after the other. It ends in text mode 3.
// Byte i of plane p holds (i * (2p + 1) + (i >> 7) + 40h * p) mod 256.
#include "platform/platform.h"
#include "swap/paging_file.h"

namespace {

constexpr uint16_t PlaneSegment = 0xA000;
constexpr uint16_t VisiblePlaneBytes = 38400;  // 640 x 480 pixels, one bit each
constexpr uint8_t GraphicsMode = 0x12;
constexpr uint8_t TextMode = 3;
constexpr uint8_t PlaneCount = 4;

constexpr uint16_t Sequencer = 0x3C4;
constexpr uint8_t MapMask = 2;
constexpr uint16_t GraphicsController = 0x3CE;
constexpr uint8_t ReadMapSelect = 4;

void SetRegister(uint16_t indexPort, uint8_t index, uint8_t value) {
    OutPort(indexPort, index);
    OutPort(static_cast<uint16_t>(indexPort + 1), value);
}

uint8_t PatternByte(uint8_t plane, uint16_t i) {
    return static_cast<uint8_t>(i * (2 * plane + 1) + (i >> 7) + 0x40 * plane);
}

void DrawPlanePattern() {
    for (uint8_t plane = 0; plane < PlaneCount; ++plane) {
        SetRegister(Sequencer, MapMask, static_cast<uint8_t>(1 << plane));
        for (uint16_t i = 0; i < VisiblePlaneBytes; ++i) {
            PokeByte(PlaneSegment, i, PatternByte(plane, i));
        }
    }
    SetRegister(Sequencer, MapMask, 0x0F);
}

uint16_t WaitForKey() {
    while (!KeyboardHasKey()) {
    }
    return KeyboardReadKey();
}

void WriteResult(uint8_t mode, uint16_t key) {
    DosResult created = DosCreate("C:\\GFXWAIT.RES", 0);
    if (created.Failed) {
        return;
    }
    const uint8_t header[3] = {mode, static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8)};
    WriteNear(created.Value, header, sizeof header);
    for (uint8_t plane = 0; plane < PlaneCount; ++plane) {
        SetRegister(GraphicsController, ReadMapSelect, plane);
        WriteFar(created.Value, PlaneSegment, 0, VisiblePlaneBytes);
    }
    DosClose(created.Value);
}

void SignalReady() {
    DosResult created = DosCreate("C:\\GFXWAIT.RDY", 0);
    if (!created.Failed) {
        DosClose(created.Value);
    }
}

}  // namespace

extern "C" void StartProgram() {
    VideoSetMode(GraphicsMode);
    DrawPlanePattern();
    SignalReady();
    uint16_t key = WaitForKey();
    WriteResult(VideoGetMode(), key);
    VideoSetMode(TextMode);
    DosTerminate(0);
}
