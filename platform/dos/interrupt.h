// interrupt.h — issues a software interrupt with a full set of 16-bit registers, for the DOS backend only.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

// Register values handed to an interrupt and read back after it, in this exact layout.
struct Registers {
    uint16_t AX, BX, CX, DX, SI, DI, DS, ES, Flags;
};

// AX as given, DS and ES on our own segment, every other register 0.
inline Registers RegistersWithAx(uint16_t ax) {
    Registers registers = {};
    registers.AX = ax;
    registers.DS = DataSegment();
    registers.ES = registers.DS;
    return registers;
}

constexpr uint16_t CarryFlag = 0x0001;
constexpr uint16_t ZeroFlag = 0x0040;

// Loads AX..DI, DS and ES from the block, issues INT Number, and stores the results and the flags back.
// EBP, DS and ES of the compiled code survive; the block is reached through EAX, whose upper half is zero.
// DOS gives a parent back only SP after a child ran: ESP's upper half is cleared again at once.
template <uint8_t Number>
inline void CallInterrupt(Registers& registers) {
    Registers* block = &registers;
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "pushl %%eax\n\t"
        "movw 2(%%eax), %%bx\n\t"
        "movw 4(%%eax), %%cx\n\t"
        "movw 6(%%eax), %%dx\n\t"
        "movw 8(%%eax), %%si\n\t"
        "movw 10(%%eax), %%di\n\t"
        "movw 14(%%eax), %%es\n\t"
        "pushw 12(%%eax)\n\t"
        "movw 0(%%eax), %%ax\n\t"
        "popw %%ds\n\t"
        "int %[number]\n\t"
        "movzwl %%sp, %%esp\n\t"
        "pushfw\n\t"
        "pushw %%ds\n\t"
        "pushw %%ss\n\t"
        "popw %%ds\n\t"
        "xchgl 4(%%esp), %%eax\n\t"
        "movw %%bx, 2(%%eax)\n\t"
        "movw %%cx, 4(%%eax)\n\t"
        "movw %%dx, 6(%%eax)\n\t"
        "movw %%si, 8(%%eax)\n\t"
        "movw %%di, 10(%%eax)\n\t"
        "movw %%es, 14(%%eax)\n\t"
        "popw 12(%%eax)\n\t"
        "popw 16(%%eax)\n\t"
        "popl %%ebx\n\t"
        "movw %%bx, 0(%%eax)\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "popl %%ebp\n\t"
        : "+a"(block)
        : [number] "i"(Number)
        : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
}
