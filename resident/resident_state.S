# resident_state.S — the variables that the interrupt handlers, the pop-up entry and the wait for Esc share.
# They lie in the resident code so that every handler reaches them through CS in any interrupt context.
#include "core/shared_layout.h"
    .code16
    .text
    .globl AltDown, Busy, HotkeyDown, HotkeyMake, HotkeyBreak, PendingTicks
    .globl OldKeyboardVector, OldTimerVector, CursorColumn, CursorRow, OldDosVector, OldMultiplexVector
    .globl HookTable, HookTableEnd, HookRows
    .globl InDosPointer, InputState, InterruptedPsp, InterruptedStack, PopupStack
    .globl CallerAx, CallerDx, OldDiskVector, DiskBusy
ResidentState:
AltDown:            .byte 0
Busy:               .byte 0     # also 1 from the hooks until the install has gone resident
HotkeyDown:         .byte 0
HotkeyMake:         .byte 0
HotkeyBreak:        .byte 0
PendingTicks:       .byte 0
CursorColumn:       .byte 0
CursorRow:          .byte 0
# One row per vector that Pagedock takes over (hook_table.h): the vector number, the offset of our handler in this
# segment, then the handler found there, offset and segment. Hooking, unhooking and the unload's check go down it.
HookTable:
                    .byte KEYBOARD_VECTOR
                    .word KeyboardHandler
OldKeyboardVector:  .word 0, 0
                    .byte DISK_VECTOR
                    .word DiskHandler
OldDiskVector:      .word 0, 0
                    .byte TIMER_TICK_VECTOR
                    .word TimerTickHandler
OldTimerVector:     .word 0, 0
                    .byte DOS_VECTOR
                    .word DosHandler
OldDosVector:       .word 0, 0
                    .byte MULTIPLEX_VECTOR
                    .word MultiplexHandler
OldMultiplexVector: .word 0, 0
HookTableEnd:
    .set HookRows, (HookTableEnd - HookTable) / HOOK_ROW_BYTES
InDosPointer:       .word 0, 0
InputState:         .byte 0     # 0 InputIdle, 1 InputWaiting, 2 EnterAdded
InterruptedPsp:     .word 0
InterruptedStack:   .word 0     # SS
                    .long 0     # ESP, whole, so that its upper half comes back too
PopupStack:         .word 0     # SS
                    .long 0     # ESP
CallerAx:           .word 0     # AX and DX of the tracked console call, for its re-issue
CallerDx:           .word 0
DiskBusy:           .byte 0     # BIOS disk calls in progress
