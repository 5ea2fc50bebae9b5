// bios_services.cpp — the BIOS video and keyboard services, for real-mode DOS.
#include "platform/dos/interrupt.h"
#include "platform/platform.h"

uint8_t VideoGetMode() {
    Registers registers = RegistersWithAx(0x0F00);
    CallInterrupt(0x10, registers);
    return static_cast<uint8_t>(registers.AX);
}

void VideoSetMode(uint8_t mode) {
    Registers registers = RegistersWithAx(mode);
    CallInterrupt(0x10, registers);
}

VideoStateSize VideoQueryStateSize(uint16_t states) {
    Registers registers = RegistersWithAx(0x1C00);
    registers.CX = states;
    CallInterrupt(0x10, registers);
    return VideoStateSize{static_cast<uint8_t>(registers.AX), registers.BX};
}

void VideoSaveState(uint16_t states, void* buffer) {
    Registers registers = RegistersWithAx(0x1C01);
    registers.CX = states;
    registers.BX = NearOffset(buffer);
    CallInterrupt(0x10, registers);
}

void VideoRestoreState(uint16_t states, const void* buffer) {
    Registers registers = RegistersWithAx(0x1C02);
    registers.CX = states;
    registers.BX = NearOffset(buffer);
    CallInterrupt(0x10, registers);
}

bool KeyboardHasKey() {
    Registers registers = RegistersWithAx(0x0100);
    CallInterrupt(0x16, registers);
    return (registers.Flags & ZeroFlag) == 0;
}

uint16_t KeyboardReadKey() {
    Registers registers = RegistersWithAx(0x0000);
    CallInterrupt(0x16, registers);
    return registers.AX;
}
