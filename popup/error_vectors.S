# error_vectors.S — Pagedock's own break (INT 23h) and critical-error (INT 24h) handlers, and their hold on the table.
# While Pagedock's PSP is DOS's current one, DOS's Abort, and a break that reaches a handler which ends the program,
# would end Pagedock with its handlers still chained in: these two end nothing.
#include "core/shared_layout.h"
    .code16
    .text

# void TakeErrorVectors(), called from C++ or with calll: puts the two handlers of this copy (CS) in vectors 23h
# and 24h. Clobbers EAX and the flags.
    .globl TakeErrorVectors
TakeErrorVectors:
    pushw %es
    xorw %ax, %ax
    movw %ax, %es
    cli
    movw $IgnoreBreak, %es:VECTOR_OFFSET(BREAK_VECTOR)
    movw %cs, %es:VECTOR_OFFSET(BREAK_VECTOR)+2
    movw $FailCriticalError, %es:VECTOR_OFFSET(CRITICAL_ERROR_VECTOR)
    movw %cs, %es:VECTOR_OFFSET(CRITICAL_ERROR_VECTOR)+2
    sti
    popw %es
    retl

# INT 23h: DOS goes on with the call in which it found the break.
    .globl IgnoreBreak
IgnoreBreak:
    iretw

# INT 24h: AL = 3, Fail, without asking: the DOS call fails with an error and the caller's error path runs.
    .globl FailCriticalError
FailCriticalError:
    movb $3, %al
    iretw
