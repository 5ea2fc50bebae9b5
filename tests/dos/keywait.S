/* keywait.S — KEYWAIT.COM: waits for keys in one of the ways a pop-up does, so tests can read the screen meanwhile. */

/* KEYWAIT C  waits in DOS function 08h and ends with the character read as its return code.
 * KEYWAIT L  waits in DOS function 0Ah for a line and ends with the number of characters typed.
 * KEYWAIT I  waits for Space; from inside that INT 09h it writes "KEYWAIT in INT 09h" to the bottom
 *            row of the screen, polls INT 16h for the next key and ends with that key as its return code. */

        .code16

#define KEYBOARD_DATA       0x60
#define SPACE_MAKE          0x39
#define TEXT_SCREEN_SEGMENT 0xB800
#define BOTTOM_ROW_OFFSET   (24 * 160)
#define LINE_CAPACITY       40

        .section .startup, "ax"
        .globl Start
Start:
        cld
        mov     $0x81, %si
.LSkipBlanks:
        lodsb
        cmp     $' ', %al
        je      .LSkipBlanks
        and     $0xDF, %al              /* upper case */
        cmp     $'C', %al
        je      WaitInDosCharacter
        cmp     $'L', %al
        je      WaitInDosLine
        cmp     $'I', %al
        je      WaitInKeyboardInterrupt
        mov     $UsageMessage, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     $0x4CFF, %ax
        int     $0x21

WaitInDosCharacter:
        mov     $CharacterMessage, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     $0x08, %ah
        int     $0x21
        mov     $0x4C, %ah
        int     $0x21

WaitInDosLine:
        mov     $LineMessage, %dx
        mov     $0x09, %ah
        int     $0x21
        movb    $LINE_CAPACITY, LineBuffer
        mov     $LineBuffer, %dx
        mov     $0x0A, %ah
        int     $0x21
        mov     LineBuffer + 1, %al
        mov     $0x4C, %ah
        int     $0x21

WaitInKeyboardInterrupt:
        mov     $0x3509, %ax
        int     $0x21
        mov     %bx, OldKeyboardVector
        mov     %es, OldKeyboardVector + 2
        mov     $0x2509, %ax
        mov     $KeyboardInterrupt, %dx
        int     $0x21
        mov     $SpaceMessage, %dx
        mov     $0x09, %ah
        int     $0x21
.LIdle:
        sti
        hlt
        cmpb    $0, PopUpFinished
        je      .LIdle
        push    %ds
        lds     OldKeyboardVector, %dx
        mov     $0x2509, %ax
        int     $0x21
        pop     %ds
        mov     KeyReadInside, %al
        mov     $0x4C, %ah
        int     $0x21

/* INT 09h: the previous handler sees the key first; on the first Space this handler stays inside the
 * interrupt, with interrupts enabled, until INT 16h function 10h delivers one more key. */
KeyboardInterrupt:
        pushf
        lcall   *%cs:OldKeyboardVector
        push    %ax
        in      $KEYBOARD_DATA, %al
        cmp     $SPACE_MAKE, %al
        jne     .LLeave
        cmpb    $0, %cs:PopUpEntered
        jne     .LLeave
        movb    $1, %cs:PopUpEntered
        sti
        mov     $0x10, %ah              /* the Space itself, already in the BIOS buffer */
        int     $0x16
        push    %si
        push    %di
        pushw   %es
        mov     $TEXT_SCREEN_SEGMENT, %ax
        mov     %ax, %es
        mov     $BOTTOM_ROW_OFFSET, %di
        mov     $InsideMessage, %si
        mov     $0x07, %ah
.LShow:
        lodsb   %cs:(%si)
        test    %al, %al
        jz      .LShown
        stosw
        jmp     .LShow
.LShown:
        popw    %es
        pop     %di
        pop     %si
        mov     $0x10, %ah              /* extended read: a stray F11 would come back here too */
        int     $0x16
        mov     %al, %cs:KeyReadInside
        movb    $1, %cs:PopUpFinished
.LLeave:
        pop     %ax
        iret

OldKeyboardVector:  .word 0, 0
PopUpEntered:       .byte 0
PopUpFinished:      .byte 0
KeyReadInside:      .byte 0
UsageMessage:       .ascii "usage: KEYWAIT C|L|I\r\n$"
CharacterMessage:   .ascii "KEYWAIT in DOS 08h\r\n$"
LineMessage:        .ascii "KEYWAIT in DOS 0Ah\r\n$"
SpaceMessage:       .ascii "KEYWAIT: press Space\r\n$"
InsideMessage:      .asciz "KEYWAIT in INT 09h"

        .bss
LineBuffer:         .skip 2 + LINE_CAPACITY + 1
