// interrupt.cpp — the one routine through which the DOS backend enters DOS and the BIOS.
#include "platform/dos/interrupt.h"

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
        "movw 2(%%eax), %%bx\n\t"
        "movw 4(%%eax), %%cx\n\t"
        "movw 6(%%eax), %%dx\n\t"
        "movw 8(%%eax), %%si\n\t"
        "movw 10(%%eax), %%di\n\t"
        "movw 14(%%eax), %%es\n\t"
        "pushw 12(%%eax)\n\t"
        "movw 0(%%eax), %%ax\n\t"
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
        "movw %%bx, 2(%%eax)\n\t"
        "movw %%cx, 4(%%eax)\n\t"
        "movw %%dx, 6(%%eax)\n\t"
        "movw %%si, 8(%%eax)\n\t"
        "movw %%di, 10(%%eax)\n\t"
        "movw %%es, 14(%%eax)\n\t"
        "popw 12(%%eax)\n\t"
        "popw 16(%%eax)\n\t"
        "popl %%ebx\n\t"
        "popl %%ebx\n\t"
        "movw %%bx, 0(%%eax)\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "popl %%ebp\n\t"
        : "+a"(block), "+c"(vector)
        :
        : "ebx", "edx", "esi", "edi", "memory", "cc");
}

DosResult CallDos(Registers& registers) {
    CallInterrupt(0x21, registers);
    return DosResult{(registers.Flags & CarryFlag) != 0, registers.AX};
}
