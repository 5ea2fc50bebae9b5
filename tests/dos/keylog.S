/* keylog.S — KEYLOG.COM: records every byte the keyboard interrupt reads from port 60h into C:\KEYLOG.BIN, until Esc is released. */

/* The handler reads port 60h, notes the byte and passes the interrupt on, so the BIOS still sees every
 * key; the main loop empties the BIOS key buffer, so nothing typed here reaches the DOS prompt later.
 * The log ends with the Esc break code 81h (up to LOG_CAPACITY bytes are kept). */

        .code16

#define KEYBOARD_DATA       0x60
#define ESC_BREAK           0x81
#define LOG_CAPACITY        512

        .section .startup, "ax"
        .globl Start
Start:
        mov     $0x3509, %ax
        int     $0x21
        mov     %bx, OldKeyboardVector
        mov     %es, OldKeyboardVector + 2
        mov     $0x2509, %ax
        mov     $KeyboardInterrupt, %dx
        int     $0x21

        mov     $ReadyMessage, %dx
        mov     $0x09, %ah
        int     $0x21

.LWaitForEsc:
        mov     $0x01, %ah              /* a key in the BIOS buffer? */
        int     $0x16
        jz      .LCheckEnd
        mov     $0x00, %ah              /* take it out */
        int     $0x16
.LCheckEnd:
        cmpb    $0, EscReleased
        je      .LWaitForEsc

        push    %ds
        lds     OldKeyboardVector, %dx
        mov     $0x2509, %ax
        int     $0x21
        pop     %ds

        mov     $0x3C, %ah              /* create C:\KEYLOG.BIN */
        xor     %cx, %cx
        mov     $LogName, %dx
        int     $0x21
        jc      .LFailed
        mov     %ax, %bx
        mov     $0x40, %ah
        mov     LogLength, %cx
        mov     $Log, %dx
        int     $0x21
        jc      .LFailed
        mov     $0x3E, %ah
        int     $0x21
        mov     $0x4C00, %ax
        int     $0x21
.LFailed:
        mov     $0x4C01, %ax
        int     $0x21

/* INT 09h: note the scan code, then let the previous handler deal with the key. */
KeyboardInterrupt:
        push    %ax
        push    %bx
        in      $KEYBOARD_DATA, %al
        mov     %cs:LogLength, %bx
        cmp     $LOG_CAPACITY, %bx
        jae     .LNoted
        mov     %al, %cs:Log(%bx)
        incw    %cs:LogLength
.LNoted:
        cmp     $ESC_BREAK, %al
        jne     .LChain
        movb    $1, %cs:EscReleased
.LChain:
        pop     %bx
        pop     %ax
        ljmp    *%cs:OldKeyboardVector

OldKeyboardVector:  .word 0, 0
EscReleased:        .byte 0
LogLength:          .word 0
LogName:            .asciz "C:\\KEYLOG.BIN"
ReadyMessage:       .ascii "KEYLOG recording, Esc ends\r\n$"

        .bss
Log:    .skip   LOG_CAPACITY
