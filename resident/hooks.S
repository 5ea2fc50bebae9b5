# hooks.S — chains Pagedock's four handlers into the vector table and takes them out again.
    .code16
    .text

# void HookInterrupts(int16_t hotkeyScanCode), called from C++: the scan code in AX (register arguments).
# Out: nothing. Clobbers EAX and the flags.
    .globl HookInterrupts
HookInterrupts:
    movb %al, %cs:HotkeyMake
    orb $0x80, %al
    movb %al, %cs:HotkeyBreak
    # The install's own stack is still in use: no pop-up may start before the program has gone resident.
    movb $1, %cs:Busy
    pushw %es
    pushl %ebx
    xorw %ax, %ax
    movw %ax, %es
    movl %es:0x24, %eax
    movl %eax, %cs:OldKeyboardVector
    movl %es:0x70, %eax
    movl %eax, %cs:OldTimerVector
    movl %es:0x84, %eax
    movl %eax, %cs:OldDosVector
    movl %es:0xBC, %eax
    movl %eax, %cs:OldMultiplexVector
    cli
    movw $KeyboardHandler, %es:0x24
    movw %cs, %es:0x26
    movw $TimerTickHandler, %es:0x70
    movw %cs, %es:0x72
    movw $DosHandler, %es:0x84
    movw %cs, %es:0x86
    movw $MultiplexHandler, %es:0xBC
    movw %cs, %es:0xBE
    sti
    movb $0x34, %ah
    int $0x21
    movw %bx, %cs:InDosPointer
    movw %es, %cs:InDosPointer+2
    popl %ebx
    popw %es
    retl

# void UnhookInterrupts(), called from C++. Clobbers EAX and the flags.
    .globl UnhookInterrupts
UnhookInterrupts:
    pushw %es
    xorw %ax, %ax
    movw %ax, %es
    cli
    movl %cs:OldKeyboardVector, %eax
    movl %eax, %es:0x24
    movl %cs:OldTimerVector, %eax
    movl %eax, %es:0x70
    movl %cs:OldDosVector, %eax
    movl %eax, %es:0x84
    movl %cs:OldMultiplexVector, %eax
    movl %eax, %es:0xBC
    sti
    popw %es
    retl

# void UnlockPopups(), called from C++. Changes no register.
    .globl UnlockPopups
UnlockPopups:
    movb $0, %cs:Busy
    retl
