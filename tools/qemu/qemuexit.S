/* qemuexit.S — QEMUEXIT.COM: writes DOS's disk buffers out and ends QEMU through its debug-exit port F4h with the byte given in decimal ("QEMUEXIT 3"), 0 without one. */

/* QEMU leaves with exit status 2 * byte + 1, and the host reads the floppies once it has. Without the
 * debug-exit device the port write does nothing and the program ends with that value. */

        .code16

#define DEBUG_EXIT_PORT     0xF4

        .text
        .globl Start
Start:
#include "../dosbox/decimal_argument.inc"
        mov     $0x0D, %ah              /* disk reset: every modified buffer to its disk */
        int     $0x21
        mov     %bl, %al
        out     %al, $DEBUG_EXIT_PORT
        mov     $0x4C, %ah
        int     $0x21
