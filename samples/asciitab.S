/* asciitab.S — ASCIITAB.COM: a resident ASCII table that pops up over the text screen on Ctrl+Shift+A. */

        .code16
        .arch i8086

#define HOTKEY_SCAN         0x1E    /* A */
#define WINDOW_ROW          0       /* top left of the screen */
#define WINDOW_COLUMN       0
#define WINDOW_WIDTH        22
#define WINDOW_HEIGHT       19
#define FRAME_ATTRIBUTE     0x1F    /* bright white on blue, also the table's characters */
#define TITLE_ATTRIBUTE     0x1E    /* yellow on blue */
#define LABEL_ATTRIBUTE     0x1B    /* bright cyan on blue, the hex digits along the edges */
#define TABLE_ROW           2       /* window row that shows characters 00h-0Fh */
#define TABLE_COLUMN        4       /* window column of the characters x0h */
#define ESC_KEY             0x1B
#define DOS_FREE_MEMORY     0x49
#define PSP_ENVIRONMENT     0x2C

        .section .startup,"ax"
        .globl  Start
Start:
        jmp     Install

#include "popup_hook.inc"
#include "text_window.inc"

/* The window: the low hex digit over each column, then one row per high hex digit with its 16 characters. */
ShowPopup:
        call    LocateScreen
        jc      .LshowDone
        call    SaveWindow
        mov     $Title, %si
        mov     $CloseHint, %bx
        call    DrawFrame
        mov     $HexDigits, %bx
        mov     WindowStart, %di
        add     $((TABLE_ROW - 1) * ROW_BYTES + TABLE_COLUMN * 2), %di
        mov     $LABEL_ATTRIBUTE, %ah
        xor     %dl, %dl
.LcolumnHeading:
        mov     %dl, %al
        xlat
        stosw
        inc     %dl
        cmp     $16, %dl
        jb      .LcolumnHeading
        mov     WindowStart, %di
        add     $(TABLE_ROW * ROW_BYTES + (TABLE_COLUMN - 2) * 2), %di
        xor     %dl, %dl                    /* the character at the start of the row */
.LtableRow:
        mov     %dl, %al
        mov     $4, %cl
        shr     %cl, %al
        xlat
        mov     $LABEL_ATTRIBUTE, %ah
        stosw
        inc     %di                         /* past the blank cell between heading and characters */
        inc     %di
        mov     $FRAME_ATTRIBUTE, %ah
        mov     %dl, %al
        mov     $16, %cx
.LtableCell:
        stosw
        inc     %al
        loop    .LtableCell
        add     $(ROW_BYTES - 18 * 2), %di
        add     $16, %dl
        jnz     .LtableRow                  /* 16 rows, until the character wraps round to 00h */
.LwaitForEscape:
        sti
        xor     %ah, %ah                    /* BIOS: wait for a key and take it from the buffer */
        int     $0x16
        cmp     $ESC_KEY, %al
        jne     .LwaitForEscape
        call    RestoreWindow
.LshowDone:
        ret

Title:          .asciz " ASCII table "
CloseHint:      .asciz " Esc closes "
HexDigits:      .ascii "0123456789ABCDEF"

/* Once the program is resident the install code below is not needed: the saved screen cells and the pop-up stack
 * take its place. The install code runs on the top of that stack, far above its own few hundred bytes. */
ResidentEnd:
        .set    SaveArea, ResidentEnd
        .set    PopupStackTop, SaveArea + WINDOW_AREA_BYTES + POPUP_STACK_BYTES
        .set    ResidentParagraphs, (PopupStackTop - Start + 0x100 + 15) / 16

#include "tsr_install.inc"

/* Frees the environment block (nothing resident reads it), hooks the keyboard and stays resident. */
Install:
        mov     $PopupStackTop, %sp
        mov     PSP_ENVIRONMENT, %ax
        test    %ax, %ax
        jz      .LenvironmentFreed
        mov     %ax, %es
        mov     $DOS_FREE_MEMORY, %ah
        int     $0x21
        jc      .LenvironmentFreed
        movw    $0, PSP_ENVIRONMENT         /* so nobody takes the freed block for ours */
.LenvironmentFreed:
        call    HookKeyboard
        mov     $InstalledMessage, %dx
        jmp     GoResident

InstalledMessage:   .ascii "ASCIITAB installed, Ctrl+Shift+A to pop up\r\n$"
