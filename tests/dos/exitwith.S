/* exitwith.S — EXITWITH.COM: ends with the return code given in decimal on its command line ("EXITWITH 42"), for return code checks. */

/* Digits are read from the command tail at PSP:81h up to the first non-digit; the value is taken modulo 256. */

        .code16
        .section .startup, "ax"
        .globl Start
Start:
        cld
        mov     $0x81, %si
        xor     %bl, %bl                /* BL = value so far */
.LSkipBlanks:
        lodsb
        cmp     $' ', %al
        je      .LSkipBlanks
.LNextDigit:
        sub     $'0', %al
        cmp     $9, %al
        ja      .LExit
        mov     %al, %cl
        mov     $10, %al
        mul     %bl
        add     %cl, %al
        mov     %al, %bl
        lodsb
        jmp     .LNextDigit
.LExit:
        mov     %bl, %al
        mov     $0x4C, %ah
        int     $0x21
