// bios_services.cpp — the BIOS video and keyboard services, for real-mode DOS.
#include "platform/dos/inline_interrupt.h"
#include "platform/platform.h"

namespace {

// AX in the low half, the flags in the high half: a structure would come back through memory.
uint32_t Video(uint16_t ax, uint16_t bx, uint16_t cx) {
    InterruptResult result = Interrupt<0x10>(ax, bx, cx, 0, DataSegment());
    return (static_cast<uint32_t>(result.Flags) << 16) | result.AX;
}

uint32_t Keyboard(uint16_t ax) {
    InterruptResult result = Interrupt<0x16>(ax, 0, 0, 0, DataSegment());
    return (static_cast<uint32_t>(result.Flags) << 16) | result.AX;
}

}  // namespace

uint8_t VideoGetMode() {
    return static_cast<uint8_t>(Video(0x0F00, 0, 0));
}

void VideoSetMode(uint8_t mode) {
    Video(mode, 0, 0);
}

VideoStateSize VideoQueryStateSize(uint16_t states) {
    InterruptResult result = Interrupt<0x10>(0x1C00, 0, states, 0, DataSegment());
    return VideoStateSize{static_cast<uint8_t>(result.AX), result.BX};
}

// ES:BX is the buffer: ES is our own segment throughout.
void VideoSaveState(uint16_t states, void* buffer) {
    Video(0x1C01, NearOffset(buffer), states);
}

void VideoRestoreState(uint16_t states, const void* buffer) {
    Video(0x1C02, NearOffset(buffer), states);
}

bool KeyboardHasKey() {
    return ((Keyboard(0x0100) >> 16) & ZeroFlagBit) == 0;
}

uint16_t KeyboardReadKey() {
    return static_cast<uint16_t>(Keyboard(0x0000));
}
