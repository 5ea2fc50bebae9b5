/* exterr.S — EXTERR.COM: leaves DOS's extended error at "path not found", waits for a key without calling DOS, and
   ends with the error code that function 59h then reports, so that a pop-up in between shows if it changed it. */

        .code16
        .section .startup, "ax"
        .globl Start
Start:
        mov     $Missing, %dx
        mov     $0x3D00, %ax            /* open C:\NODIR\NOFILE: error 3, path not found */
        int     $0x21
        mov     $Waiting, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     $0x40, %ax
        mov     %ax, %es
        /* The message above was a DOS call too; the error stays DOS's last one until a call fails. */
        mov     $Missing, %dx
        mov     $0x3D00, %ax
        int     $0x21
        sti
1:      mov     %es:0x1A, %ax           /* the BIOS keyboard buffer's head and tail */
        cmp     %es:0x1C, %ax
        je      1b
        mov     $0x59, %ah
        xor     %bx, %bx
        int     $0x21
        push    %ax
        push    %cs
        pop     %ds
        xor     %ah, %ah                /* takes the key out of the buffer */
        int     $0x16
        pop     %ax
        mov     $0x4C, %ah
        int     $0x21

Missing:
        .asciz  "C:\\NODIR\\NOFILE"
Waiting:
        .ascii  "EXTERR waiting\r\n$"
