# dos_handler.S — INT 21h: watches console input calls and runs a deferred pop-up when one comes back from DOS.
    .code16
    .text

    .globl DosHandler
DosHandler:
    sti
    cmpb $0x01, %ah
    je 1f
    cmpb $0x07, %ah
    je 1f
    cmpb $0x08, %ah
    je 1f
    cmpb $0x0A, %ah
    je 1f
.LPassOn:
    ljmpw *%cs:OldDosVector

1:  cmpb $1, %cs:Busy               # every call of a running pop-up goes straight to DOS
    je .LPassOn
    pushw %ds
    pushw %bx
    ldsw %cs:InDosPointer, %bx
    cmpb $0, (%bx)
    popw %bx
    popw %ds
    jne .LPassOn                    # a call made while DOS is already executing a function

.LIssue:
    movb $1, %cs:InputState
    pushw %ax
    pushw %bx
    pushw %cx
    pushw %dx
    movb $0x03, %ah
    xorb %bh, %bh
    int $0x10
    movb %dh, %cs:CursorRow
    movb %dl, %cs:CursorColumn
    popw %dx
    popw %cx
    popw %bx
    popw %ax
    movw %ax, %cs:CallerAx
    movw %dx, %cs:CallerDx
    pushfw
    lcallw *%cs:OldDosVector
    pushfw                          # the flags DOS returned
    cmpb $0, %cs:PendingTicks
    je .LReturn

    # A request is valid: the pop-up runs now that DOS has returned, with the cursor where the call began.
    movb $1, %cs:Busy
    pushw %ax
    pushw %bx
    pushw %cx
    pushw %dx
    movb $0x02, %ah
    xorb %bh, %bh
    movb %cs:CursorRow, %dh
    movb %cs:CursorColumn, %dl
    int $0x10
    popw %dx
    popw %cx
    popw %bx
    popw %ax
    call PopupEntry
    movb $0, %cs:Busy
    cmpb $2, %cs:InputState
    jne .LReturn

    # The call ended on the Enter key that the keyboard handler added: drop its results and issue it again.
    popfw
    sti
    movw %cs:CallerAx, %ax
    movw %cs:CallerDx, %dx
    jmp .LIssue

.LReturn:
    movb $0, %cs:InputState
    popfw
    lretw $2                        # with the flags DOS returned, interrupts enabled
