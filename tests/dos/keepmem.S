/* keepmem.S — KEEPMEM.COM n: a TSR that stays resident with n paragraphs (hexadecimal, PSP included), to fill   */
/* a known stretch of free memory. It gives its environment back first. A value below its own size is raised to  */
/* it. Register contract: entered by DOS as a .COM program (CS = DS = ES = SS = PSP); it never returns.           */
        .code16
#define COMMAND_TAIL        0x80

        .section .startup, "ax"
        .globl Start
Start:
        xor     %dx, %dx                /* DX: the number so far */
        mov     $(COMMAND_TAIL + 1), %si
        xor     %cx, %cx
        mov     COMMAND_TAIL, %cl
.LNext:
        jcxz    .LParsed
        lodsb
        dec     %cx
        cmp     $'0', %al
        jb      .LNext
        cmp     $'9', %al
        jbe     .LDecimalDigit
        or      $0x20, %al
        cmp     $'a', %al
        jb      .LNext
        cmp     $'f', %al
        ja      .LNext
        sub     $('a' - 10 - '0'), %al
.LDecimalDigit:
        sub     $'0', %al
        shl     $4, %dx
        or      %al, %dl
        jmp     .LNext
.LParsed:
        mov     $(ProgramEnd + 15), %bx
        shr     $4, %bx
        cmp     %bx, %dx
        jae     .LKeep
        mov     %bx, %dx
.LKeep:
        push    %dx
        mov     0x2C, %es
        mov     $0x49, %ah
        int     $0x21
        pop     %dx
        mov     $0x3100, %ax
        int     $0x21
ProgramEnd:
