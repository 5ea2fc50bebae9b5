/* qemuexit.S — QEMUEXIT.COM: writes DOS's disk buffers out and ends QEMU through its debug-exit port F4h with the byte given in decimal ("QEMUEXIT 3"), 0 without one. */

/* QEMU leaves with exit status 2 * byte + 1, and the host reads the floppies once it has. Digits are
 * read from the command tail at PSP:81h up to the first non-digit; the value is taken modulo 256.
 * Without the debug-exit device the port write does nothing and the program ends with that value. */

        .code16

#define DEBUG_EXIT_PORT     0xF4

        .text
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
        ja      .LFlush
        mov     %al, %cl
        mov     $10, %al
        mul     %bl
        add     %cl, %al
        mov     %al, %bl
        lodsb
        jmp     .LNextDigit
.LFlush:
        mov     $0x0D, %ah              /* disk reset: every modified buffer to its disk */
        int     $0x21
        mov     %bl, %al
        out     %al, $DEBUG_EXIT_PORT
        mov     $0x4C, %ah
        int     $0x21
