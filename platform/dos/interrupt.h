// interrupt.h — issues a software interrupt with a full set of 16-bit registers, for the DOS backend only.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// Register values handed to an interrupt and read back after it, in this exact layout.
struct Registers {
    uint16_t AX, BX, CX, DX, SI, DI, DS, ES, Flags;
};

constexpr uint16_t CarryFlag = 0x0001;
constexpr uint16_t ZeroFlag = 0x0040;

// AX as given, DS and ES on our own segment, every other register 0.
Registers RegistersWithAx(uint16_t ax);

// Loads AX..DI, DS and ES from the block, enters the handler of vector number as an INT instruction would, and
// stores the results and the flags back.
void CallInterrupt(uint8_t number, Registers& registers);

// CallInterrupt(21h): the carry flag and AX that DOS returned.
DosResult CallDos(Registers& registers);
