# startup.S — entry point of PAGEDOCK.COM: checks the processor, cuts the memory block, zeroes .bss and enters C++.
# The start-up belongs to the transient part, which lies beyond the resident stack: the jump at 100h is all of it
# that stays resident.
    .code16
    .section .entry, "ax"
    jmp Start

    .section .startup, "ax"
    .globl Start
Start:
    # 8086-safe processor test. FLAGS bits 12-15 always read as set on an 8086/80186,
    # always read as clear in real mode on an 80286, and can be changed on an 80386.
    pushf
    pop %ax
    mov %ax, %cx
    and $0x0FFF, %ax
    push %ax
    popf
    pushf
    pop %ax
    and $0xF000, %ax
    cmp $0xF000, %ax
    je .LNeedsI386
    mov %cx, %ax
    or $0x7000, %ax
    push %ax
    popf
    pushf
    pop %ax
    push %cx
    popf
    test $0x7000, %ax
    jz .LNeedsI386

    # An 80386 or later: 32-bit registers are safe from here on.
    cld
    cmp $TransientBssEnd, %sp
    jb .LNoMemory
    movl $StackTop, %esp

    # DOS does not clear the static data that lies beyond the file image.
    movw $BssStart, %di
    movw $BssEnd, %cx
    subw %di, %cx
    xorw %ax, %ax
    rep stosb
    movw $TransientBssStart, %di
    movw $TransientBssEnd, %cx
    subw %di, %cx
    rep stosb

    movw %ds, ProgramPsp
    movw $StackTop, ProgramStackTop
    movw $BlockParagraphs, ProgramParagraphs
    movw $ResidentBlockParagraphs, ProgramResidentParagraphs
    movw $ResidentTail, ProgramTailOffset

    # Cut the block DOS gave us down to PSP, code, data and stack: the rest is free for other programs.
    movw %ds, %ax
    movw %ax, %es
    movw $BlockParagraphs, %bx
    movb $0x4A, %ah
    int $0x21

    xorl %eax, %eax
    xorl %ebx, %ebx
    xorl %ecx, %ecx
    xorl %edx, %edx
    xorl %esi, %esi
    xorl %edi, %edi
    xorl %ebp, %ebp
    calll StartProgram
    movw $0x4C01, %ax
    int $0x21

.LNoMemory:
    movw $NoMemoryMessage, %dx
    jmp .LFail
.LNeedsI386:
    movw $NeedsI386Message, %dx
.LFail:
    movb $0x09, %ah
    int $0x21
    movw $0x4C01, %ax
    int $0x21

NeedsI386Message:
    .ascii "PAGEDOCK needs an 80386 or later processor\r\n$"
NoMemoryMessage:
    .ascii "PAGEDOCK: not enough memory\r\n$"

    .bss
    .globl ProgramParagraphs, ProgramResidentParagraphs, ProgramTailOffset
    .p2align 1
ProgramParagraphs:
    .word 0
ProgramResidentParagraphs:
    .word 0
ProgramTailOffset:
    .word 0
