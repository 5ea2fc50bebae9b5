# resident_state.S — the variables that the interrupt handlers, the pop-up entry and the wait for Esc share.
# They lie in the resident code so that every handler reaches them through CS in any interrupt context.
    .code16
    .text
    .globl AltDown, Busy, HotkeyDown, HotkeyMake, HotkeyBreak, PendingTicks
    .globl OldKeyboardVector, OldTimerVector, CursorColumn, CursorRow, OldDosVector, OldMultiplexVector
    .globl InDosPointer, InputState, InterruptedPsp, InterruptedStack, PopupStack
    .globl CallerAx, CallerDx
ResidentState:
AltDown:            .byte 0
Busy:               .byte 0     # also 1 from the hooks until the install has gone resident
HotkeyDown:         .byte 0
HotkeyMake:         .byte 0
HotkeyBreak:        .byte 0
PendingTicks:       .byte 0
OldKeyboardVector:  .word 0, 0  # offset, segment
OldTimerVector:     .word 0, 0
CursorColumn:       .byte 0
CursorRow:          .byte 0
OldDosVector:       .word 0, 0
OldMultiplexVector: .word 0, 0
InDosPointer:       .word 0, 0
InputState:         .byte 0     # 0 InputIdle, 1 InputWaiting, 2 EnterAdded
InterruptedPsp:     .word 0
InterruptedStack:   .word 0     # SS
                    .long 0     # ESP, whole, so that its upper half comes back too
PopupStack:         .word 0     # SS
                    .long 0     # ESP
CallerAx:           .word 0     # AX and DX of the tracked console call, for its re-issue
CallerDx:           .word 0
