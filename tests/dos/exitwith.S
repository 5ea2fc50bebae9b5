/* exitwith.S — EXITWITH.COM: ends with the return code given in decimal on its command line ("EXITWITH 42"), for return code checks. */

        .code16
        .section .startup, "ax"
        .globl Start
Start:
#include "tools/dosbox/decimal_argument.inc"
        mov     %bl, %al
        mov     $0x4C, %ah
        int     $0x21
