/* scrdump.S — SCRDUMP.COM: a resident test tool that writes the 80x25 text screen to C:\SCREEN.BIN when F11 is pressed. */

/* The dump is the 4000 bytes at B800:0000 (character, attribute, character, ...), written first to
 * C:\SCREEN.TMP and then renamed, so that C:\SCREEN.BIN only ever appears complete. F11 never reaches
 * anyone else: its make and break codes are acknowledged here and not passed on. The dump is taken
 * straight from the keyboard interrupt with DOS calls, which DOSBox allows even while the interrupted
 * program sits in DOS or in a pop-up of its own polling INT 16h. It runs on a stack of its own and as
 * its own process (DOS function 50h), so the interrupted program keeps its file handles. */

        .code16

#define F11_MAKE            0x57
#define F11_BREAK           0xD7
#define KEYBOARD_DATA       0x60
#define KEYBOARD_CONTROL    0x61
#define PIC_COMMAND         0x20
#define PIC_END_OF_INTERRUPT 0x20
#define TEXT_SCREEN_SEGMENT 0xB800
#define TEXT_SCREEN_BYTES   4000
#define DUMP_STACK_BYTES    1024

        .section .startup, "ax"
        .globl Start
Start:
        jmp     Install

OldKeyboardVector:  .word 0, 0
DumpBusy:           .byte 0
InterruptedSp:      .word 0
InterruptedSs:      .word 0
InterruptedPsp:     .word 0
TemporaryName:      .asciz "C:\\SCREEN.TMP"
DumpName:           .asciz "C:\\SCREEN.BIN"

/* INT 09h: F11 is taken here, every other scan code goes on to the previous handler untouched. */
KeyboardInterrupt:
        push    %ax
        in      $KEYBOARD_DATA, %al
        cmp     $F11_MAKE, %al
        je      .LTakeF11
        cmp     $F11_BREAK, %al
        je      .LTakeF11
        pop     %ax
        ljmp    *%cs:OldKeyboardVector

.LTakeF11:
        /* Acknowledge the keyboard (the XT way: pulse bit 7 of port 61h) and end the interrupt at the PIC. */
        push    %ax
        in      $KEYBOARD_CONTROL, %al
        or      $0x80, %al
        out     %al, $KEYBOARD_CONTROL
        and     $0x7F, %al
        out     %al, $KEYBOARD_CONTROL
        mov     $PIC_END_OF_INTERRUPT, %al
        out     %al, $PIC_COMMAND
        pop     %ax
        cmp     $F11_MAKE, %al
        jne     .LDone
        cmpb    $0, %cs:DumpBusy
        jne     .LDone
        movb    $1, %cs:DumpBusy
        call    DumpScreen
        movb    $0, %cs:DumpBusy
.LDone:
        pop     %ax
        iret

/* Writes the screen to C:\SCREEN.BIN on the dump stack. Interrupts are off on entry; every register is kept. */
DumpScreen:
        mov     %sp, %cs:InterruptedSp
        mov     %ss, %cs:InterruptedSs
        mov     %cs, %ax
        mov     %ax, %ss
        mov     $DumpStackTop, %sp
        pushal
        pushw   %ds
        pushw   %es
        cld
        mov     %cs, %ax
        mov     %ax, %ds
        mov     %ax, %es

        mov     $0x62, %ah              /* get the current process */
        int     $0x21
        mov     %bx, InterruptedPsp
        mov     %cs, %bx                /* and become it ourselves */
        mov     $0x50, %ah
        int     $0x21

        mov     $0x3C, %ah              /* create C:\SCREEN.TMP */
        xor     %cx, %cx
        mov     $TemporaryName, %dx
        int     $0x21
        jc      .LBackToCaller
        mov     %ax, %bx
        mov     $0x40, %ah              /* write B800:0000..0F9F to it */
        mov     $TEXT_SCREEN_BYTES, %cx
        xor     %dx, %dx
        mov     $TEXT_SCREEN_SEGMENT, %si
        mov     %si, %ds
        int     $0x21
        mov     %cs, %ax
        mov     %ax, %ds
        mov     $0x3E, %ah              /* close it */
        int     $0x21
        mov     $0x41, %ah              /* drop an old C:\SCREEN.BIN, if any */
        mov     $DumpName, %dx
        int     $0x21
        mov     $0x56, %ah              /* and rename the new dump to it */
        mov     $TemporaryName, %dx
        mov     $DumpName, %di
        int     $0x21

.LBackToCaller:
        mov     InterruptedPsp, %bx
        mov     $0x50, %ah
        int     $0x21
        cli
        popw    %es
        popw    %ds
        popal
        mov     %cs:InterruptedSs, %ss
        mov     %cs:InterruptedSp, %sp
        ret

/* Transient part: hook INT 09h, give back the environment and stay resident up to the end of the dump stack. */
Install:
        mov     $0x3509, %ax
        int     $0x21
        mov     %bx, OldKeyboardVector
        mov     %es, OldKeyboardVector + 2
        mov     $0x2509, %ax
        mov     $KeyboardInterrupt, %dx
        int     $0x21

        mov     0x2C, %es
        mov     $0x49, %ah
        int     $0x21

        mov     $BssEnd, %dx
        shr     $4, %dx
        mov     $0x3100, %ax
        int     $0x21

        .bss
        .skip   DUMP_STACK_BYTES
DumpStackTop:
