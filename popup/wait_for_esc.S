# wait_for_esc.S — waits on a stack of its own above the loaded program until DOS console input reads Esc.
# The keys are read with function 07h, which neither tests for Ctrl-C nor echoes anything: function 08h would
# print ^C and a line end on the interrupted program's screen, outside the window, before calling INT 23h.
    .code16
    .text

# void WaitForEsc(uint16_t stackSegment, uint16_t stackTop), called from C++ with register arguments: the stack
# segment in AX, its top in DX. Clobbers EAX, EDX and the flags.
# Nothing is pushed onto the wait stack before the switch or left on it afterwards.
    .globl WaitForEsc
WaitForEsc:
    cli
    movw %ss, %cs:PopupStack
    movl %esp, %cs:PopupStack+2
    movw %ax, %ss
    movzwl %dx, %esp
    sti
1:  movb $0x07, %ah
    int $0x21
    testb %al, %al
    jnz 2f
    movb $0x07, %ah                 # an extended key: its scan code follows, and is no character
    int $0x21
    jmp 1b
2:  cmpb $0x1B, %al
    jne 1b
    cli
    movw %cs:PopupStack, %ss
    movl %cs:PopupStack+2, %esp
    sti
    retl
