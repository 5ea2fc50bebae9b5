# hooks.S — chains Pagedock's handlers and its error handlers into the vector table and takes them out again.
# Only the install hooks and unhooks: this code belongs to the transient part, and it reaches the resident state
# of the copy it runs in through CS.
#include "core/shared_layout.h"
    .code16
    .text


# void HookInterrupts(int16_t hotkeyScanCode, uint16_t residentSegment), called from C++ with register arguments:
# the scan code in AX, the segment of the resident copy whose handlers go in in DX. When that is not our own
# segment, the resident part (PSP, code, data, stack, tail and extended part, ResidentEnd bytes) is copied there once
# the state the handlers need is filled in, so that the copy's handlers find it. The break and critical-error handlers go in too, for the
# rest of the install: DOS puts the ones of our PSP back at function 31h or 4Ch.
# Out: nothing. Clobbers EAX, ECX, EDX and the flags.
    .globl HookInterrupts
HookInterrupts:
    movb %al, %cs:HotkeyMake
    orb $BREAK_CODE_BIT, %al
    movb %al, %cs:HotkeyBreak
    # The install's own stack is still in use: no pop-up may start before the program has gone resident.
    movb $1, %cs:Busy
    pushw %ds
    pushw %es
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %dx
    movb $0x34, %ah
    int $0x21
    movw %bx, %cs:InDosPointer
    movw %es, %cs:InDosPointer+2
    xorw %ax, %ax
    movw %ax, %es
    movw $HookTable, %si
2:  movzbw %cs:(%si), %bx
    shlw $2, %bx
    movl %es:(%bx), %eax
    movl %eax, %cs:HOOK_ROW_PREVIOUS(%si)
    addw $HOOK_ROW_BYTES, %si
    cmpw $HookTableEnd, %si
    jb 2b
    popw %dx
    movw %cs, %ax
    cmpw %ax, %dx
    je 1f
    movw %ax, %ds
    movw %dx, %es
    xorl %esi, %esi
    xorl %edi, %edi
    movl $ResidentEnd, %ecx
    cld
    rep movsb
    xorw %ax, %ax
    movw %ax, %es
1:  movw $HookTable, %si
    cli
3:  movzbw %cs:(%si), %bx
    shlw $2, %bx
    movw %cs:HOOK_ROW_HANDLER(%si), %ax
    movw %ax, %es:(%bx)
    movw %dx, %es:2(%bx)
    addw $HOOK_ROW_BYTES, %si
    cmpw $HookTableEnd, %si
    jb 3b
    movw $IgnoreBreak, %es:VECTOR_OFFSET(BREAK_VECTOR)
    movw %dx, %es:VECTOR_OFFSET(BREAK_VECTOR)+2
    movw $FailCriticalError, %es:VECTOR_OFFSET(CRITICAL_ERROR_VECTOR)
    movw %dx, %es:VECTOR_OFFSET(CRITICAL_ERROR_VECTOR)+2
    sti
    popl %edi
    popl %esi
    popl %ebx
    popw %es
    popw %ds
    retl

# void UnhookInterrupts(), called from C++: writes back the vectors that HookInterrupts found, down the hook table,
# and 23h and 24h as our PSP holds them (at 0Eh and 12h), where DOS keeps the ones it gave us. Clobbers EAX and the
# flags.
    .globl UnhookInterrupts
UnhookInterrupts:
    pushw %es
    pushw %bx
    pushw %si
    xorw %ax, %ax
    movw %ax, %es
    movw $HookTable, %si
    cli
1:  movzbw %cs:(%si), %bx
    shlw $2, %bx
    movl %cs:HOOK_ROW_PREVIOUS(%si), %eax
    movl %eax, %es:(%bx)
    addw $HOOK_ROW_BYTES, %si
    cmpw $HookTableEnd, %si
    jb 1b
    movl %cs:PSP_BREAK_VECTOR, %eax
    movl %eax, %es:VECTOR_OFFSET(BREAK_VECTOR)
    movl %cs:PSP_CRITICAL_ERROR_VECTOR, %eax
    movl %eax, %es:VECTOR_OFFSET(CRITICAL_ERROR_VECTOR)
    sti
    popw %si
    popw %bx
    popw %es
    retl

# uint16_t ResidentLayoutVersion(), called from C++: the length of the resident part, which the resident copy's
# multiplex handler gives as its layout version. Out: AX. Clobbers nothing else.
    .globl ResidentLayoutVersion
ResidentLayoutVersion:
    movw $StackTop, %ax
    retl

# uint16_t CountHookRows(), called from C++: the number of rows of the hook table. Out: AX. Clobbers nothing else.
    .globl CountHookRows
CountHookRows:
    movw $HookRows, %ax
    retl
