// gfxwait_tool.cpp — GFXWAIT.COM: a graphics foreground that waits for a key under Pagedock's pop-up, for tests.
//
// "GFXWAIT [mode]" switches to the BIOS graphics mode given in hexadecimal (12h without one), draws a pattern into
// the mode's video memory and creates C:\GFXWAIT.RDY. Then it polls the BIOS keyboard buffer, takes the first key,
// and writes C:\GFXWAIT.RES: the video mode as the BIOS reports it (a byte), the key word it took (16 bits), and the
// visible video memory as the mode's programs see it: for the 16-colour modes planes 0 to 3 one after the other, for
// mode 13h and the CGA modes 4, 5 and 6 the bytes of their one window. It ends in text mode 3.
// Byte i of plane p (p = 0 for a mode with one window) holds (i * (2p + 1) + (i >> 7) + 40h * p) mod 256.
#include "platform/platform.h"
#include "swap/paging_file.h"

namespace {

constexpr uint16_t PlaneSegment = 0xA000;
constexpr uint16_t CgaSegment = 0xB800;
constexpr uint8_t DefaultMode = 0x12;
constexpr uint8_t TextMode = 3;
constexpr uint16_t CommandTailOffset = 0x80;

constexpr uint16_t Sequencer = 0x3C4;
constexpr uint8_t MapMask = 2;
constexpr uint16_t GraphicsController = 0x3CE;
constexpr uint8_t ReadMapSelect = 4;

// Where a mode's picture lies and how much of it there is.
struct ModeMemory {
    uint16_t Segment;
    uint16_t Bytes;  // per plane, or of the one window
    uint8_t Planes;  // 4 for the planar modes, 1 for one window
};

ModeMemory MemoryOf(uint8_t mode) {
    switch (mode) {
        case 0x04:
        case 0x05:
        case 0x06:
            return ModeMemory{CgaSegment, 16384, 1};  // both banks of scan lines and the gaps after them
        case 0x0D:
            return ModeMemory{PlaneSegment, 8000, 4};  // 320 x 200
        case 0x0E:
            return ModeMemory{PlaneSegment, 16000, 4};  // 640 x 200
        case 0x10:
            return ModeMemory{PlaneSegment, 28000, 4};  // 640 x 350
        case 0x13:
            return ModeMemory{PlaneSegment, 64000, 1};  // 320 x 200, a byte a pixel
        default:
            return ModeMemory{PlaneSegment, 38400, 4};  // 640 x 480
    }
}

void SetRegister(uint16_t indexPort, uint8_t index, uint8_t value) {
    OutPort(indexPort, index);
    OutPort(static_cast<uint16_t>(indexPort + 1), value);
}

uint8_t PatternByte(uint8_t plane, uint16_t i) {
    return static_cast<uint8_t>(i * (2 * plane + 1) + (i >> 7) + 0x40 * plane);
}

// The mode named by the first hexadecimal digits of the command tail.
uint8_t ModeFromCommandTail() {
    uint8_t length = PeekByte(ProgramPsp, CommandTailOffset);
    uint8_t mode = 0;
    bool digits = false;
    for (uint16_t k = 0; k < length; ++k) {
        char c = static_cast<char>(PeekByte(ProgramPsp, static_cast<uint16_t>(CommandTailOffset + 1 + k)));
        uint8_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint8_t>(c - '0');
        } else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
            digit = static_cast<uint8_t>((c | 0x20) - 'a' + 10);
        } else if (digits) {
            break;
        } else {
            continue;
        }
        mode = static_cast<uint8_t>(mode * 16 + digit);
        digits = true;
    }
    return digits ? mode : DefaultMode;
}

void DrawPattern(const ModeMemory& memory) {
    for (uint8_t plane = 0; plane < memory.Planes; ++plane) {
        if (memory.Planes > 1) {
            SetRegister(Sequencer, MapMask, static_cast<uint8_t>(1 << plane));
        }
        for (uint16_t i = 0; i < memory.Bytes; ++i) {
            PokeByte(memory.Segment, i, PatternByte(plane, i));
        }
    }
    SetRegister(Sequencer, MapMask, 0x0F);
}

uint16_t WaitForKey() {
    while (!KeyboardHasKey()) {
    }
    return KeyboardReadKey();
}

void WriteResult(const ModeMemory& memory, uint8_t mode, uint16_t key) {
    DosResult created = DosCreate("C:\\GFXWAIT.RES", 0);
    if (created.Failed) {
        return;
    }
    const uint8_t header[3] = {mode, static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8)};
    WriteNear(created.Value, header, sizeof header);
    for (uint8_t plane = 0; plane < memory.Planes; ++plane) {
        if (memory.Planes > 1) {
            SetRegister(GraphicsController, ReadMapSelect, plane);
        }
        WriteFar(created.Value, memory.Segment, 0, memory.Bytes);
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
    uint8_t mode = ModeFromCommandTail();
    ModeMemory memory = MemoryOf(mode);
    VideoSetMode(mode);
    DrawPattern(memory);
    SignalReady();
    uint16_t key = WaitForKey();
    WriteResult(memory, VideoGetMode(), key);
    VideoSetMode(TextMode);
    DosTerminate(0);
}
