// interrupt.cpp — the one routine through which the DOS backend enters DOS and the BIOS.
#include "platform/dos/interrupt.h"

#include <stddef.h>

Registers RegistersWithAx(uint16_t ax) {
    Registers registers = {};
    registers.AX = ax;
    registers.DS = DataSegment();
    registers.ES = registers.DS;
    return registers;
}

// The handler is entered through its vector with the flags pushed and interrupts disabled, which is what an INT
// instruction does, so that one routine serves every interrupt number. The vector's far address lies on the stack,
// reached through BP, which is the one register the block leaves free. EBP, DS and ES of the compiled code survive;
// the block is reached through EAX, whose upper half is zero. DOS gives a parent back only SP after a child ran:
// ESP's upper half is cleared again at once.
void CallInterrupt(uint8_t number, Registers& registers) {
    Registers* block = &registers;
    uint32_t vector = static_cast<uint32_t>(number) * 4;
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "pushl %%eax\n\t"
        "xorw %%bx, %%bx\n\t"
        "movw %%bx, %%es\n\t"
        "pushl %%es:(%%ecx)\n\t"
        "movw %%sp, %%bp\n\t"
        "movw %c[bx](%%eax), %%bx\n\t"
        "movw %c[cx](%%eax), %%cx\n\t"
        "movw %c[dx](%%eax), %%dx\n\t"
        "movw %c[si](%%eax), %%si\n\t"
        "movw %c[di](%%eax), %%di\n\t"
        "movw %c[es](%%eax), %%es\n\t"
        "pushw %c[ds](%%eax)\n\t"
        "movw %c[ax](%%eax), %%ax\n\t"
        "popw %%ds\n\t"
        "pushfw\n\t"
        "cli\n\t"
        "lcallw *(%%bp)\n\t"
        "movzwl %%sp, %%esp\n\t"
        "pushfw\n\t"
        "pushw %%ds\n\t"
        "pushw %%ss\n\t"
        "popw %%ds\n\t"
        "xchgl 8(%%esp), %%eax\n\t"
        "movw %%bx, %c[bx](%%eax)\n\t"
        "movw %%cx, %c[cx](%%eax)\n\t"
        "movw %%dx, %c[dx](%%eax)\n\t"
        "movw %%si, %c[si](%%eax)\n\t"
        "movw %%di, %c[di](%%eax)\n\t"
        "movw %%es, %c[es](%%eax)\n\t"
        "popw %c[ds](%%eax)\n\t"
        "popw %c[flags](%%eax)\n\t"
        "popl %%ebx\n\t"
        "popl %%ebx\n\t"
        "movw %%bx, %c[ax](%%eax)\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "popl %%ebp\n\t"
        : "+a"(block), "+c"(vector)
        : [ax] "i"(offsetof(Registers, AX)), [bx] "i"(offsetof(Registers, BX)), [cx] "i"(offsetof(Registers, CX)),
          [dx] "i"(offsetof(Registers, DX)), [si] "i"(offsetof(Registers, SI)), [di] "i"(offsetof(Registers, DI)),
          [ds] "i"(offsetof(Registers, DS)), [es] "i"(offsetof(Registers, ES)), [flags] "i"(offsetof(Registers, Flags))
        : "ebx", "edx", "esi", "edi", "memory", "cc");
}

DosResult CallDos(Registers& registers) {
    CallInterrupt(0x21, registers);
    return DosResult{(registers.Flags & CarryFlag) != 0, registers.AX};
}
