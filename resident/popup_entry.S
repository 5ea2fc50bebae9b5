# popup_entry.S — carries a pop-up from interrupt context onto the program's own stack, data segment and PSP.
    .code16
    .text

# Near call from the handlers, with Busy already 1, interrupts enabled and DOS idle.
# Returns with every register of the interrupted program as it was, the 32-bit halves, FS, GS and flags included.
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
