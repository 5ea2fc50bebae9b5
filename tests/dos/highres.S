/* highres.S — HIGHRES.COM: a TSR that keeps a block at the very top of DOS's memory, as TSRs that move data high do. */
/* It cuts its own block to its code, allocates 10h paragraphs with the last-fit strategy (so the block ends where    */
/* DOS's memory ends), puts first fit back, gives its environment back and stays resident with its PSP and code.     */
/* Register contract: entered by DOS as a .COM program (CS = DS = ES = SS = PSP); it never returns.                   */
        .code16
#define HIGH_PARAGRAPHS     0x10
#define LAST_FIT            2
#define FIRST_FIT           0

        .section .startup, "ax"
        .globl Start
Start:
        mov     $(ProgramEnd + 15), %bx
        shr     $4, %bx
        mov     $0x4A00, %ax
        int     $0x21

        mov     $0x5801, %ax
        mov     $LAST_FIT, %bx
        int     $0x21
        mov     $0x4800, %ax
        mov     $HIGH_PARAGRAPHS, %bx
        int     $0x21
        mov     $0x5801, %ax
        mov     $FIRST_FIT, %bx
        int     $0x21

        mov     0x2C, %es
        mov     $0x49, %ah
        int     $0x21

        mov     $(ProgramEnd + 15), %dx
        shr     $4, %dx
        mov     $0x3100, %ax
        int     $0x21
ProgramEnd:
