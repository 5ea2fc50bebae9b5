# dos_handler.S — INT 21h: watches console input calls and runs a deferred pop-up when one comes back from DOS.
# DOS is always entered with interrupts disabled, as an INT instruction would enter it: MS-DOS keeps state in
# globals until it has raised its InDOS byte, and a pop-up started in that stretch would overwrite them.
#include "core/shared_layout.h"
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
    cli
    ljmpw *%cs:OldDosVector

1:  cmpb $1, %cs:Busy               # every call of a running pop-up goes straight to DOS
    je .LPassOn
    pushw %ds
    pushw %bx
    ldsw %cs:InDosPointer, %bx
    cmpw $0, -1(%bx)                # the critical-error flag lies just below the InDOS byte
    popw %bx
    popw %ds
    jne .LPassOn                    # a call made while DOS is executing a function or handling an error

.LIssue:
    movb $INPUT_WAITING, %cs:InputState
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
    cli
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
    cmpb $ENTER_ADDED, %cs:InputState
    jne .LReturn

    # The call ended on the Enter key that the keyboard handler added: drop its results and issue it again.
    popfw
    sti
    movw %cs:CallerAx, %ax
    movw %cs:CallerDx, %dx
    jmp .LIssue

.LReturn:
    movb $INPUT_IDLE, %cs:InputState
    popfw
    sti
    lretw $2                        # with the flags DOS returned, interrupts enabled
