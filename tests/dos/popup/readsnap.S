/* readsnap.S — READSNAP.COM: a TSR that appends the text screen to C:\READSNAP.BIN whenever DOS is asked to read (function 3Fh). */

/* Load it before Pagedock: the pop-up's swap-in and swap-back read the paging file through it, so the
 * file then holds the screen as it stood at each of them, also where it shows only for an instant. Each
 * snapshot is the 4000 bytes at B800:0000, taken before the read goes on to the previous handler with
 * the registers and flags the caller gave. The snapshot's own DOS calls go straight to the previous
 * handler, so they are never recorded themselves. */

        .code16

#define READ_FUNCTION       0x3F
#define TEXT_SCREEN_SEGMENT 0xB800
#define TEXT_SCREEN_BYTES   4000
#define PSP_ENVIRONMENT     0x2C

        .section .startup, "ax"
        .globl Start
Start:
        jmp     Install

OldDosVector:       .word 0, 0
SnapshotName:       .asciz "C:\\READSNAP.BIN"

/* INT 21h: a read is recorded first; everything goes on to the previous handler as it came. */
DosInterrupt:
        cmp     $READ_FUNCTION, %ah
        je      .LRecord
        ljmp    *%cs:OldDosVector

.LRecord:
        pushf
        push    %ax
        push    %bx
        push    %cx
        push    %dx
        push    %ds
        push    %cs
        pop     %ds
        mov     $0x3D01, %ax            /* open for writing */
        mov     $SnapshotName, %dx
        call    CallDos
        jc      .LRecorded
        mov     %ax, %bx
        mov     $0x4202, %ax            /* to its end */
        xor     %cx, %cx
        xor     %dx, %dx
        call    CallDos
        mov     $TEXT_SCREEN_SEGMENT, %dx
        mov     %dx, %ds
        xor     %dx, %dx
        mov     $TEXT_SCREEN_BYTES, %cx
        mov     $0x40, %ah
        call    CallDos
        mov     $0x3E, %ah
        call    CallDos
.LRecorded:
        pop     %ds
        pop     %dx
        pop     %cx
        pop     %bx
        pop     %ax
        popf
        ljmp    *%cs:OldDosVector

/* One DOS call through the previous handler, as an interrupt. */
CallDos:
        pushf
        lcall   *%cs:OldDosVector
        ret
ResidentEnd:

/* Transient part: an empty snapshot file, the hook, the environment given back, and only the PSP and the handler kept. */
Install:
        mov     $0x3C, %ah
        xor     %cx, %cx
        mov     $SnapshotName, %dx
        int     $0x21
        jc      CreateFailed
        mov     %ax, %bx
        mov     $0x3E, %ah
        int     $0x21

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

CreateFailed:
        mov     $CreateFailedMessage, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     $0x4C02, %ax
        int     $0x21

InstalledMessage:       .ascii "READSNAP installed\r\n$"
CreateFailedMessage:    .ascii "READSNAP: cannot create C:\\READSNAP.BIN\r\n$"
