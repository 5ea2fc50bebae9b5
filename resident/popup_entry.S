# popup_entry.S — carries a pop-up from interrupt context onto the program's own stack, data segment and PSP.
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

    # The interrupted program may be between a failing call and its function 59h: it gets its error back.
    movb $0x59, %ah
    xorw %bx, %bx
    int $0x21                       # clobbers CL, DX, SI, DI, BP, DS and ES
    movw %ax, %cs:InterruptedErrorInfo
    movw %bx, %cs:InterruptedErrorInfo+2
    movw %cx, %cs:InterruptedErrorInfo+4
    movw %di, %cs:InterruptedErrorInfo+10
    movw %es, %cs:InterruptedErrorInfo+14
    xorw %ax, %ax
    movw %ax, %ds
    movl 0x8C, %eax
    movl %eax, %cs:InterruptedErrorVectors
    movl 0x90, %eax
    movl %eax, %cs:InterruptedErrorVectors+4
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
    movw %ax, %es
    cli
    movl %cs:InterruptedErrorVectors, %eax
    movl %eax, %es:0x8C
    movl %cs:InterruptedErrorVectors+4, %eax
    movl %eax, %es:0x90
    sti
    pushw %cs
    popw %ds
    movw $InterruptedErrorInfo, %dx
    movw $0x5D0A, %ax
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
