# timer_tick_handler.S — INT 1Ch: counts a deferred pop-up request down, one timer tick at a time.
    .code16
    .text

    .globl TimerTickHandler
TimerTickHandler:
    sti
    cmpb $0, %cs:PendingTicks
    je 1f
    decb %cs:PendingTicks
1:  cli
    ljmpw *%cs:OldTimerVector
