// inline_interrupt.h — a software interrupt issued in place, for the DOS backend's resident services.
#pragma once

#include <stdint.h>

// What an interrupt gives back: AX, BX, DX and the flags it returned with.
struct InterruptResult {
    uint16_t AX, BX, DX, Flags;
};

constexpr uint16_t CarryFlagBit = 0x0001;
constexpr uint16_t ZeroFlagBit = 0x0040;

// INT number with AX, BX, CX, DX as given and DS = ds; ES stays our own segment. The handler, and whatever a
// foreground program chained in front of it, may change any general register and its upper half except ESP's:
// EBP, DS and ES are saved here, and everything else is declared lost.
template <uint8_t Number>
inline __attribute__((always_inline)) InterruptResult Interrupt(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx,
                                                                uint16_t ds) {
    uint32_t a = ax, b = bx, c = cx, d = dx, s = ds;
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%es\n\t"
        "pushw %%ds\n\t"
        "movw %w4, %%ds\n\t"
        "int %5\n\t"
        "popw %%ds\n\t"
        "popw %%es\n\t"
        "popl %%ebp\n\t"
        "pushfw\n\t"
        "popw %w4"
        : "+a"(a), "+b"(b), "+c"(c), "+d"(d), "+S"(s)
        : "i"(Number)
        : "edi", "memory", "cc");
    return InterruptResult{static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(d),
                           static_cast<uint16_t>(s)};
}
