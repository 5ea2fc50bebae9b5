# keyboard_handler.S — INT 09h: follows Alt and the hotkey key, starts a pop-up when nothing is busy, else defers it.
    .code16
    .text

    .globl KeyboardHandler
KeyboardHandler:
    sti
    pushw %ax
    inb $0x60, %al
    cmpb $0x38, %al                 # Alt pressed
    jne 1f
    movb $1, %cs:AltDown
    jmp .LTestCombination
1:  cmpb $0xB8, %al                 # Alt released
    jne 2f
    movb $0, %cs:AltDown
    jmp .LTestCombination
2:  cmpb %cs:HotkeyMake, %al
    jne 3f
    movb $1, %cs:HotkeyDown
    jmp .LTestCombination
3:  cmpb %cs:HotkeyBreak, %al
    jne .LChain
    movb $0, %cs:HotkeyDown

.LTestCombination:
    cmpb $1, %cs:Busy
    je .LChain
    cmpb $0, %cs:AltDown
    je .LChain
    cmpb $0, %cs:HotkeyDown
    je .LChain
    # On our own stack (the last steps of the install, before it has gone resident) no pop-up may start.
    pushw %bx
    movw %ss, %ax
    movw %cs, %bx
    cmpw %bx, %ax
    popw %bx
    je .LChain
    pushw %ds
    pushw %bx
    ldsw %cs:InDosPointer, %bx
    movw -1(%bx), %ax               # the critical-error flag, then the InDOS byte
    popw %bx
    popw %ds
    orb %cs:XmsBusy, %al            # a program inside the extended memory driver counts as DOS busy
    testw %ax, %ax
    jnz .LDefer
    cmpb $0, %cs:DiskBusy           # a BIOS disk call that this key interrupted
    jne .LDefer
    # The 8259's in-service register (OCW3 0Bh, then back to the request register) shows the interrupts being
    # served. Bit 1 is the keyboard's own, until the previous handler acknowledges it; any other bit is an
    # interrupt whose handler the key interrupted, with its hardware half-served: a pop-up waits for it.
    cli
    movb $0x0B, %al
    outb %al, $0x20
    inb $0x20, %al
    movb %al, %ah
    movb $0x0A, %al
    outb %al, $0x20
    sti
    testb $0xFD, %ah
    jnz .LDefer

    # DOS is idle: the previous handler deals with this scan code first, then the pop-up runs.
    movb $1, %cs:Busy
    pushfw
    cli
    lcallw *%cs:OldKeyboardVector
    call PopupEntry
    movb $0, %cs:Busy
    popw %ax
    iretw

.LDefer:
    movb $18, %cs:PendingTicks
    cmpb $1, %cs:InputState
    jne .LChain
    movb $2, %cs:InputState
    call StuffEnterKey

.LChain:
    popw %ax
    cli
    ljmpw *%cs:OldKeyboardVector

# Adds the Enter key word 1C0Dh at the tail of the BIOS keyboard buffer unless the buffer is full.
# Changes no register.
    .globl StuffEnterKey
StuffEnterKey:
    pushw %ds
    pushw %bx
    pushw %ax
    movw $0x40, %ax
    movw %ax, %ds
    movw 0x1C, %bx
    movw %bx, %ax
    call NextBufferPosition
    cmpw 0x1A, %ax
    je 1f
    movw $0x1C0D, (%bx)
    movw %ax, 0x1C
1:  popw %ax
    popw %bx
    popw %ds
    ret

# AX = the offset after the buffer word at AX, wrapping from the buffer end to its start; DS = 0040h.
    .globl NextBufferPosition
NextBufferPosition:
    addw $2, %ax
    cmpw 0x82, %ax
    jne 1f
    movw 0x80, %ax
1:  ret
