/* nores.S — NORES.COM: a program that ends at once with return code 0 and leaves nothing resident. */

        .code16
        .section .startup, "ax"
        .globl Start
Start:
        mov     $0x4C00, %ax
        int     $0x21
