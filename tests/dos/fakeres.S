/* fakeres.S — FAKERES.COM: a tiny TSR that answers the INT 2Fh installation check AH=F1h with AL=F1h, as if Pagedock were resident. */

/* Every other INT 2Fh function goes on to the previous handler untouched. */

        .code16

#define CHECKED_FUNCTION    0xF1

        .section .startup, "ax"
        .globl Start
Start:
        jmp     Install

OldMultiplexVector: .word 0, 0

/* INT 2Fh: AH=F1h returns AL=F1h ("installed"); anything else is chained. */
MultiplexInterrupt:
        cmp     $CHECKED_FUNCTION, %ah
        je      .LAnswer
        ljmp    *%cs:OldMultiplexVector
.LAnswer:
        mov     $CHECKED_FUNCTION, %al
        iret
ResidentEnd:

/* Transient part: hook INT 2Fh, give back the environment and keep only the PSP and the handler. */
Install:
        mov     $0x352F, %ax
        int     $0x21
        mov     %bx, OldMultiplexVector
        mov     %es, OldMultiplexVector + 2
        mov     $0x252F, %ax
        mov     $MultiplexInterrupt, %dx
        int     $0x21

        mov     0x2C, %es
        mov     $0x49, %ah
        int     $0x21

        mov     $(ResidentEnd + 15), %dx
        shr     $4, %dx
        mov     $0x3100, %ax
        int     $0x21
