/* indosshim.S — INDOSSHM.COM: a TSR that raises DOS's InDOS byte around console input calls, as real DOS does and DOSBox does not. */

/* Load it before Pagedock. Functions 01h, 07h, 08h and 0Ah are passed on as an interrupt with the InDOS
 * byte incremented and decremented again when they come back; the caller gets every register and the
 * flags as DOS returned them, with interrupts enabled. Every other function goes on to the previous
 * handler untouched, flags included. */

        .code16

#define CONSOLE_INPUT_ECHO      0x01
#define CONSOLE_INPUT_RAW       0x07
#define CONSOLE_INPUT           0x08
#define CONSOLE_INPUT_LINE      0x0A
#define PSP_ENVIRONMENT         0x2C

        .section .startup, "ax"
        .globl Start
Start:
        jmp     Install

OldDosVector:       .word 0, 0
InDosFlag:          .word 0, 0          /* offset, segment from function 34h */

/* INT 21h: console input runs with the InDOS byte raised; anything else is chained as it came. */
DosInterrupt:
        pushf
        cmp     $CONSOLE_INPUT_ECHO, %ah
        je      .LConsoleInput
        cmp     $CONSOLE_INPUT_RAW, %ah
        je      .LConsoleInput
        cmp     $CONSOLE_INPUT, %ah
        je      .LConsoleInput
        cmp     $CONSOLE_INPUT_LINE, %ah
        je      .LConsoleInput
        popf
        ljmp    *%cs:OldDosVector

.LConsoleInput:
        push    %ds
        push    %bx
        lds     %cs:InDosFlag, %bx
        incb    (%bx)
        pop     %bx
        pop     %ds
        popf                            /* the flags the call came with, */
        pushf                           /* as the interrupt frame for the previous handler */
        lcall   *%cs:OldDosVector
        pushf                           /* the flags DOS returned */
        push    %ds
        push    %bx
        lds     %cs:InDosFlag, %bx
        decb    (%bx)
        pop     %bx
        pop     %ds
        popf
        sti
        lret    $2
ResidentEnd:

/* Transient part: find the InDOS byte, hook INT 21h, give back the environment and keep only the PSP and the handler. */
Install:
        mov     $0x34, %ah
        int     $0x21
        mov     %bx, InDosFlag
        mov     %es, InDosFlag + 2

        mov     $0x3521, %ax
        int     $0x21
        mov     %bx, OldDosVector
        mov     %es, OldDosVector + 2
        mov     $0x2521, %ax
        mov     $DosInterrupt, %dx
        int     $0x21

        mov     $InstalledMessage, %dx
        mov     $0x09, %ah
        int     $0x21

        mov     PSP_ENVIRONMENT, %es
        mov     $0x49, %ah
        int     $0x21
        movw    $0, PSP_ENVIRONMENT

        mov     $(ResidentEnd + 15), %dx
        shr     $4, %dx
        mov     $0x3100, %ax
        int     $0x21

InstalledMessage:   .ascii "INDOSSHM installed\r\n$"
