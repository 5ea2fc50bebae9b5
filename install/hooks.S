# hooks.S — chains Pagedock's four handlers into the vector table and takes them out again.
# Only the install hooks and unhooks: this code belongs to the transient part, and it reaches the resident state
# of the copy it runs in through CS.
    .code16
    .text

# void HookInterrupts(int16_t hotkeyScanCode, uint16_t residentSegment), called from C++ with register arguments:
# the scan code in AX, the segment of the resident copy whose handlers go in in DX. When that is not our own
# segment, the resident part (PSP, code, data and stack, StackTop bytes) is copied there once the state the handlers
# need is filled in, so that the copy's handlers find it. Out: nothing. Clobbers EAX, ECX, EDX and the flags.
    .globl HookInterrupts
HookInterrupts:
    movb %al, %cs:HotkeyMake
    orb $0x80, %al
    movb %al, %cs:HotkeyBreak
    # The install's own stack is still in use: no pop-up may start before the program has gone resident.
    movb $1, %cs:Busy
    pushw %ds
    pushw %es
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %dx
    movb $0x34, %ah
    int $0x21
    movw %bx, %cs:InDosPointer
    movw %es, %cs:InDosPointer+2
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
    popw %dx
    movw %cs, %ax
    cmpw %ax, %dx
    je 1f
    movw %ax, %ds
    movw %dx, %es
    xorl %esi, %esi
    xorl %edi, %edi
    movl $StackTop, %ecx
    cld
    rep movsb
    xorw %ax, %ax
    movw %ax, %es
1:  cli
    movw $KeyboardHandler, %es:0x24
    movw %dx, %es:0x26
    movw $TimerTickHandler, %es:0x70
    movw %dx, %es:0x72
    movw $DosHandler, %es:0x84
    movw %dx, %es:0x86
    movw $MultiplexHandler, %es:0xBC
    movw %dx, %es:0xBE
    sti
    popl %edi
    popl %esi
    popl %ebx
    popw %es
    popw %ds
    retl

# void UnhookInterrupts(), called from C++: writes back the four vectors that HookInterrupts found.
# Clobbers EAX and the flags.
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
