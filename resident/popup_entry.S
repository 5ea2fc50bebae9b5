# popup_entry.S — carries a pop-up from interrupt context onto the program's own stack, data segment and PSP.
#include "core/shared_layout.h"
    .code16
    .text

# Near call from the handlers, with Busy already 1, interrupts enabled and DOS idle.
# Returns with every register of the interrupted program as it was, the 32-bit halves, FS, GS and flags included,
# and with its vectors 23h and 24h and DOS's extended error as they were; in between, ours are in force.
    .globl PopupEntry
PopupEntry:
    pushw %ax
    pushw %ds
    pushw %es
    movw %cs, %ax                   # code, data and stack share one segment
    movw %ax, %ds
    movw %ax, %es
    cli
    movw %ss, InterruptedStack
    movl %esp, InterruptedStack+2
    movw %ax, %ss
    movzwl ProgramStackTop, %esp
    sti
    pushal
    pushw %fs
    pushw %gs
    pushfl
    cld

    # The interrupted program may be between a failing call and its function 59h: it gets its error back. The
    # registers that 59h returns go onto the stack in the order of the parameter list that function 5D0Ah reads
    # back at the end (AX, BX, CX, DX, SI, DI, DS, ES; it takes AX, BX, CX, DI and ES from there).
    movb $0x59, %ah
    xorw %bx, %bx
    int $0x21                       # clobbers CL, DX, SI, DI, BP, DS and ES
    pushw %es
    pushw %ds
    pushw %di
    pushw %si
    pushw %dx
    pushw %cx
    pushw %bx
    pushw %ax
    xorw %ax, %ax
    movw %ax, %ds
    pushl VECTOR_OFFSET(CRITICAL_ERROR_VECTOR)  # the interrupted program's 24h and 23h
    pushl VECTOR_OFFSET(BREAK_VECTOR)
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    calll TakeErrorVectors

    movb $0x51, %ah
    int $0x21
    movw %bx, InterruptedPsp
    movw ProgramPsp, %bx
    movb $0x50, %ah
    int $0x21

    calll RunPopup

    movw %cs:InterruptedPsp, %bx
    movb $0x50, %ah
    int $0x21
    xorw %ax, %ax
    movw %ax, %ds
    cli
    popl VECTOR_OFFSET(BREAK_VECTOR)
    popl VECTOR_OFFSET(CRITICAL_ERROR_VECTOR)
    sti
    movw %sp, %dx
    pushw %ss
    popw %ds
    movw $0x5D0A, %ax
    int $0x21
    addw $16, %sp

    popfl
    popw %gs
    popw %fs
    popal
    cli
    movw %cs:InterruptedStack, %ss
    movl %cs:InterruptedStack+2, %esp
    sti
    popw %es
    popw %ds
    popw %ax
    ret
