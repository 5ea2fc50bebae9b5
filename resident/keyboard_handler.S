# keyboard_handler.S — INT 09h: follows Alt and the hotkey key, starts a pop-up when nothing is busy, else defers it.
#include "core/shared_layout.h"
    .code16
    .text

    .globl KeyboardHandler
KeyboardHandler:
    sti
    pushw %ax
    inb $KEYBOARD_DATA_PORT, %al
    cmpb $ALT_MAKE, %al                 # Alt pressed
    jne 1f
    movb $1, %cs:AltDown
    jmp .LTestCombination
1:  cmpb $ALT_BREAK, %al                 # Alt released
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
    movb $PIC_READ_IN_SERVICE, %al
    outb %al, $PIC_COMMAND_PORT
    inb $PIC_COMMAND_PORT, %al
    movb %al, %ah
    movb $PIC_READ_REQUEST, %al
    outb %al, $PIC_COMMAND_PORT
    sti
    testb $~KEYBOARD_IRQ_BIT & 0xFF, %ah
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
    movb $REQUEST_LIFETIME_TICKS, %cs:PendingTicks
    cmpb $INPUT_WAITING, %cs:InputState
    jne .LChain
    movb $ENTER_ADDED, %cs:InputState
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
    movw $BIOS_DATA_SEGMENT, %ax
    movw %ax, %ds
    movw BIOS_KEYBOARD_TAIL, %bx
    movw %bx, %ax
    call NextBufferPosition
    cmpw BIOS_KEYBOARD_HEAD, %ax
    je 1f
    movw $ENTER_KEY_WORD, (%bx)
    movw %ax, BIOS_KEYBOARD_TAIL
1:  popw %ax
    popw %bx
    popw %ds
    ret

# AX = the offset after the buffer word at AX, wrapping from the buffer end to its start; DS = 0040h.
    .globl NextBufferPosition
NextBufferPosition:
    addw $2, %ax
    cmpw BIOS_KEYBOARD_END, %ax
    jne 1f
    movw BIOS_KEYBOARD_START, %ax
1:  ret
