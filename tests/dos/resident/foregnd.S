/* foregnd.S — FOREGND.COM: a foreground program for the pop-up tests; it picks its mode from the first word of its command line. */

/* FOREGND REGS  checks that nothing it owns changed while it waited for a key (foregnd_regs.inc).
 * FOREGND LINE  reads a line with DOS function 0Ah and writes it to C:\FGRESULT.TXT.
 * FOREGND CHAR  reads a character with DOS function 08h and writes its code in hex to C:\FGRESULT.TXT.
 * Return codes: 0 done (REGS: everything matched), 1 REGS found a difference, 2 usage or system error. */

        .code16

#define COMMAND_TAIL        0x81
#define COMMAND_WORD_BYTES  5           /* a mode name and one byte that must stay 0 */
#define LINE_CAPACITY       60
#define EXIT_ERROR          2
#define BIOS_DATA_SEGMENT   0x40

        .section .startup, "ax"
        .globl Start
Start:
        cld
        mov     0x02, %ax               /* PSP: the segment just past our memory block */
        mov     %cs, %bx
        sub     %bx, %ax
        cmp     $BlockParagraphs, %ax   /* com.ld: PSP, program, data and stack */
        jb      NotEnoughMemory
        movl    $StackTop, %esp
        mov     $BssStart, %di
        mov     $BssEnd, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb

/* The first word of the command tail, in upper case, picks the mode. */
        mov     $COMMAND_TAIL, %si
.LSkipBlanks:
        lodsb
        cmp     $' ', %al
        je      .LSkipBlanks
        cmp     $'\t', %al
        je      .LSkipBlanks
        mov     $CommandWord, %di
        mov     $COMMAND_WORD_BYTES, %cx
.LCopyWord:
        cmp     $' ', %al               /* blank, tab and the closing CR all end the word */
        jbe     .LWordCopied
        cmp     $'a', %al
        jb      .LStoreLetter
        cmp     $'z', %al
        ja      .LStoreLetter
        sub     $('a' - 'A'), %al
.LStoreLetter:
        stosb
        lodsb
        loop    .LCopyWord
.LWordCopied:
        cmpb    $0, CommandWord + 4
        jne     Usage
        mov     CommandWord, %eax
        mov     $Modes, %bx
.LNextMode:
        cmpl    $0, (%bx)
        je      Usage
        cmp     (%bx), %eax
        je      .LModeFound
        add     $6, %bx
        jmp     .LNextMode
.LModeFound:
        jmp     *4(%bx)

Usage:
        mov     $UsageMessage, %dx
        jmp     ExitWithError

NotEnoughMemory:
        mov     $MemoryMessage, %dx
ExitWithError:
        mov     $0x09, %ah
        int     $0x21
        mov     $(0x4C00 + EXIT_ERROR), %ax
        int     $0x21

/* LINE: one line from DOS function 0Ah; the result file gets the characters before the CR. */
ReadLineMode:
        mov     $LineMessage, %dx
        mov     $0x09, %ah
        int     $0x21
        movb    $(LINE_CAPACITY + 1), LineBuffer    /* the CR takes a place too */
        mov     $LineBuffer, %dx
        mov     $0x0A, %ah
        int     $0x21
        mov     $LineText, %di
        mov     $(LINE_CAPACITY + 1), %cx
        mov     $'\r', %al
        repne scasb
        jne     .LLineEndFound
        dec     %di                     /* back onto the CR */
.LLineEndFound:
        mov     $0x0A0D, %ax
        stosw
        mov     $LineText, %dx
        mov     %di, %cx
        sub     %dx, %cx
        call    WriteResultFile
        mov     $0x4C00, %ax
        int     $0x21

/* CHAR: one character from DOS function 08h; the result file gets its code as two hex digits. */
ReadCharacterMode:
        mov     $CharacterMessage, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     $0x08, %ah
        int     $0x21
        mov     $CharacterLine, %di
        movzbl  %al, %eax
        mov     $2, %cx
        call    AppendValue
        call    AppendLineEnd
        mov     $CharacterLine, %dx
        mov     %di, %cx
        sub     %dx, %cx
        call    WriteResultFile
        mov     $0x4C00, %ax
        int     $0x21

/* Writes CX bytes from DS:DX to C:\FGRESULT.TXT, replacing any old one; if that fails it ends the program. */
WriteResultFile:
        push    %cx
        push    %dx
        mov     $0x3C, %ah
        xor     %cx, %cx
        mov     $ResultFileName, %dx
        int     $0x21
        pop     %dx
        pop     %cx
        jc      .LWriteFailed
        mov     %ax, %bx
        mov     $0x40, %ah
        int     $0x21
        jc      .LWriteFailed
        cmp     %cx, %ax
        jne     .LWriteFailed
        mov     $0x3E, %ah
        int     $0x21
        jc      .LWriteFailed
        ret
.LWriteFailed:
        mov     $WriteFailedMessage, %dx
        jmp     ExitWithError

#include "foregnd_report.inc"
#include "foregnd_regs.inc"
#include "foregnd_memory.inc"

        .data
Modes:
        .ascii  "REGS"
        .word   CheckRegistersMode
        .ascii  "LINE"
        .word   ReadLineMode
        .ascii  "CHAR"
        .word   ReadCharacterMode
        .long   0
ResultFileName:     .asciz "C:\\FGRESULT.TXT"
UsageMessage:       .ascii "usage: FOREGND REGS|LINE|CHAR\r\n$"
MemoryMessage:      .ascii "FOREGND: not enough memory\r\n$"
WriteFailedMessage: .ascii "FOREGND: cannot write C:\\FGRESULT.TXT\r\n$"
LineMessage:        .ascii "FOREGND line\r\n$"
CharacterMessage:   .ascii "FOREGND char\r\n$"

        .bss
CommandWord:        .skip COMMAND_WORD_BYTES
LineBuffer:         .skip 2             /* capacity and count for function 0Ah */
LineText:           .skip LINE_CAPACITY + 3 /* the characters, CR and LF, or all 61 places and CR LF */
CharacterLine:      .skip 4
StackReserve:       .skip 3072          /* with the 1 KB com.ld leaves below StackTop: a 4 KB stack */
