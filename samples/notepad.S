/* notepad.S — NOTEPAD.COM: a resident scratch note pad that pops up over the text screen on Ctrl+Shift+N. */

        .code16
        .arch i8086

#define HOTKEY_SCAN         0x31    /* N */
#define WINDOW_ROW          19      /* bottom right of the screen */
#define WINDOW_COLUMN       40
#define WINDOW_WIDTH        40
#define WINDOW_HEIGHT       6
#define FRAME_ATTRIBUTE     0x70    /* black on light grey, also the note's text */
#define TITLE_ATTRIBUTE     0x71    /* blue on light grey */
#define CURSOR_ATTRIBUTE    0x07    /* light grey on black: the cell where the next character goes */
#define NOTE_ROW            1       /* window row and column of the note's first character */
#define NOTE_COLUMN         2
#define NOTE_LINES          4
#define NOTE_WIDTH          36
#define ESC_KEY             0x1B
#define BACKSPACE_KEY       0x08
#define ENTER_KEY           0x0D
#define DOS_ALLOCATE_MEMORY 0x48
#define DOS_RESIZE_MEMORY   0x4A
#define DOS_EXIT            0x4C

/* The note's own memory block: the number of characters typed, then the characters, Enter kept as ENTER_KEY.
 * Every character takes at least one cell of the note's lines, so it never holds more than one per cell. */
#define NOTE_LENGTH         0
#define NOTE_TEXT           2
#define NOTE_BLOCK_PARAGRAPHS ((NOTE_TEXT + NOTE_LINES * NOTE_WIDTH + 15) / 16)

        .section .startup,"ax"
        .globl  Start
Start:
        jmp     Install

#include "popup_hook.inc"
#include "text_window.inc"

NoteSegment:    .word 0     /* the note's memory block */
CursorRow:      .byte 0     /* note line of the next character as of the last DrawNote; NOTE_LINES when full */

/* The window: the note so far, then keys until Esc. Characters go at the end, Backspace takes the last one back,
 * Enter starts a new line; keys that do not fit are ignored. */
ShowPopup:
        call    LocateScreen
        jc      .LshowDone
        call    SaveWindow
        mov     $Title, %si
        mov     $CloseHint, %bx
        call    DrawFrame
.LeditNote:
        call    DrawNote
        sti
        xor     %ah, %ah                    /* BIOS: wait for a key and take it from the buffer */
        int     $0x16
        cmp     $ESC_KEY, %al
        je      .LcloseNote
        mov     CursorRow, %dl
        cmp     $BACKSPACE_KEY, %al
        je      .LeraseCharacter
        cmp     $ENTER_KEY, %al
        je      .LbreakLine
        cmp     $' ', %al
        jb      .LeditNote                  /* other control characters, and keys without a character */
.LaddCharacter:
        cmp     $NOTE_LINES, %dl
        jae     .LeditNote
        call    AppendToNote
        jmp     .LeditNote
.LbreakLine:
        inc     %dl                         /* Enter needs a line below the cursor's */
        jmp     .LaddCharacter
.LeraseCharacter:
        call    EraseFromNote
        jmp     .LeditNote
.LcloseNote:
        call    RestoreWindow
.LshowDone:
        ret

/* Adds the character in AL to the end of the note. */
AppendToNote:
        push    %ds
        mov     NoteSegment, %ds
        mov     NOTE_LENGTH, %bx
        mov     %al, NOTE_TEXT(%bx)
        inc     %bx
        mov     %bx, NOTE_LENGTH
        pop     %ds
        ret

/* Removes the note's last character, if it has one. */
EraseFromNote:
        push    %ds
        mov     NoteSegment, %ds
        cmpw    $0, NOTE_LENGTH
        je      .LnoteEmpty
        decw    NOTE_LENGTH
.LnoteEmpty:
        pop     %ds
        ret

/* Draws the note's lines, wrapping long ones, with the cursor cell after the last character, and sets CursorRow.
 * In: ES = video memory, DS = CS. */
DrawNote:
        mov     WindowStart, %di
        add     $(NOTE_ROW * ROW_BYTES + NOTE_COLUMN * 2), %di
        mov     $(FRAME_ATTRIBUTE << 8 | ' '), %ax
        mov     $NOTE_LINES, %dx
.LclearLine:
        mov     $NOTE_WIDTH, %cx
        rep stosw
        add     $(ROW_BYTES - NOTE_WIDTH * 2), %di
        dec     %dx
        jnz     .LclearLine
        push    %ds
        mov     NoteSegment, %ds
        mov     NOTE_LENGTH, %cx
        mov     $NOTE_TEXT, %si
        xor     %dx, %dx                    /* DH: line, DL: column of the next character */
        jcxz    .LnoteDrawn
.LnoteCharacter:
        call    WrapFullLine
        lodsb
        cmp     $ENTER_KEY, %al
        jne     .LputCharacter
        inc     %dh
        xor     %dl, %dl
        jmp     .LnextCharacter
.LputCharacter:
        call    NoteCellOffset
        stosw
        inc     %dl
.LnextCharacter:
        loop    .LnoteCharacter
.LnoteDrawn:
        pop     %ds
        call    WrapFullLine
        mov     %dh, CursorRow
        cmp     $NOTE_LINES, %dh
        jae     .LnoteFull
        call    NoteCellOffset
        mov     $(CURSOR_ATTRIBUTE << 8 | ' '), %ax
        stosw
.LnoteFull:
        ret

/* Moves DH:DL to the start of the next line once the line is full. */
WrapFullLine:
        cmp     $NOTE_WIDTH, %dl
        jb      .LlineHasRoom
        inc     %dh
        xor     %dl, %dl
.LlineHasRoom:
        ret

/* Out: DI = video memory offset of note line DH, column DL. Keeps AX. */
NoteCellOffset:
        push    %ax
        mov     %dl, %al
        cbw
        shl     %ax
        mov     %ax, %di
        mov     $ROW_BYTES, %al
        mul     %dh
        add     %ax, %di
        add     %cs:WindowStart, %di
        add     $(NOTE_ROW * ROW_BYTES + NOTE_COLUMN * 2), %di
        pop     %ax
        ret

Title:          .asciz " Note pad "
CloseHint:      .asciz " Esc closes "

/* Once the program is resident the install code below is not needed: the saved screen cells and the pop-up stack
 * take its place. The install code runs on the top of that stack, far above its own few hundred bytes. */
ResidentEnd:
        .set    SaveArea, ResidentEnd
        .set    PopupStackTop, SaveArea + WINDOW_AREA_BYTES + POPUP_STACK_BYTES
        .set    ResidentParagraphs, (PopupStackTop - Start + 0x100 + 15) / 16

#include "tsr_install.inc"

/* Shrinks the program's block to its resident size, allocates the note's block above it (it stays the program's
 * when it goes resident), hooks the keyboard and stays resident. The environment block is kept. */
Install:
        mov     $PopupStackTop, %sp
        mov     $ResidentParagraphs, %bx    /* ES = the PSP, as DOS starts a .COM program */
        mov     $DOS_RESIZE_MEMORY, %ah
        int     $0x21
        jc      .LnoMemory
        mov     $NOTE_BLOCK_PARAGRAPHS, %bx
        mov     $DOS_ALLOCATE_MEMORY, %ah
        int     $0x21
        jc      .LnoMemory
        mov     %ax, NoteSegment
        mov     %ax, %es
        movw    $0, %es:NOTE_LENGTH
        call    HookKeyboard
        mov     $InstalledMessage, %dx
        jmp     GoResident
.LnoMemory:
        mov     $NoMemoryMessage, %dx
        mov     $DOS_PRINT_STRING, %ah
        int     $0x21
        mov     $(DOS_EXIT << 8 | 1), %ax
        int     $0x21

InstalledMessage:   .ascii "NOTEPAD installed, Ctrl+Shift+N to pop up\r\n$"
NoMemoryMessage:    .ascii "NOTEPAD: not enough memory for the note\r\n$"
