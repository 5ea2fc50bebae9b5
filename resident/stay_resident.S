# stay_resident.S — the last steps of the install, run in the copy of the resident part that stays.
#include "core/shared_layout.h"
    .code16
    .text

# [[noreturn]] void StayResident(uint16_t residentSegment, uint16_t blockToFree, uint16_t paragraphs), called from
# C++ with register arguments. In: AX = the segment of the resident copy, whose PSP is DOS's current one; DX = a
# memory block to free once running there, 0 for none (the install's own block when the copy lies elsewhere);
# CX = the paragraphs of the copy's block that DOS keeps. Never returns.
# It moves onto the copy's own stack and into the copy's code before anything else, so that it no longer stands on
# the block it frees; pop-ups stay locked until the last instruction before function 31h, and while they could
# start the interrupted code runs on our own stack, which the keyboard handler refuses. The stack is painted with
# A5h below its top 16 bytes first, so that a test can tell how deep the pop-ups ever used it.
    .globl StayResident
StayResident:
    cli
    movw %ax, %ss
    movl $StackTop, %esp
    sti
    pushw %ax
    pushw $1f
    lretw
1:  pushw %cs
    popw %es
    movw $BssEnd, %di
    movw %cx, %bx
    movw $STACK_PAINT_WORD, %ax
    movw $StackPaintWords, %cx
    cld
    rep stosw
    movw %bx, %cx
    testw %dx, %dx
    jz 2f
    movw %dx, %es
    movb $0x49, %ah
    int $0x21
2:  movw %cx, %dx
    movb $0, %cs:Busy
    movw $0x3100, %ax
    int $0x21
