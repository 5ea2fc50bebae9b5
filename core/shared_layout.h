/* shared_layout.h — the numbers and layouts that the C++ code and the assembly both rely on, written once as plain
 * macros that the compiler and the assembler (through the C preprocessor) read alike. C++ takes typed constants
 * from them and checks with static_assert every layout that the assembly walks. */
#pragma once

/* The keyboard controller's data port and the scan codes the handlers follow. */
#define KEYBOARD_DATA_PORT 0x60
#define ALT_MAKE 0x38
#define ALT_BREAK 0xB8
#define BREAK_CODE_BIT 0x80 /* a key's release code: its press code with this bit */

/* A deferred pop-up request lasts this many timer ticks, just under a second. */
#define REQUEST_LIFETIME_TICKS 18
/* The Enter key word, scan code 1Ch and character 0Dh: the menu's choice, and what a deferred request adds to the
 * BIOS keyboard buffer. */
#define ENTER_KEY_WORD 0x1C0D

/* The BIOS data area and its keyboard buffer: head, tail, and the buffer's start and end, each an offset in it. */
#define BIOS_DATA_SEGMENT 0x40
#define BIOS_KEYBOARD_HEAD 0x1A
#define BIOS_KEYBOARD_TAIL 0x1C
#define BIOS_KEYBOARD_START 0x80
#define BIOS_KEYBOARD_END 0x82

/* The 8259 interrupt controller: its command port, OCW3 to read the in-service and the request register, and the
 * keyboard's own bit (IRQ 1). */
#define PIC_COMMAND_PORT 0x20
#define PIC_READ_IN_SERVICE 0x0B
#define PIC_READ_REQUEST 0x0A
#define KEYBOARD_IRQ_BIT 0x02

/* The installed check: the multiplex function in AH, and the value in AL of the status query. */
#define INSTALL_CHECK_FUNCTION 0xF1
#define STATUS_QUERY_VALUE 0x01

/* The vectors that Pagedock takes over, and the offset of a vector in the table at 0000:0000. */
#define KEYBOARD_VECTOR 0x09
#define DISK_VECTOR 0x13
#define TIMER_TICK_VECTOR 0x1C
#define DOS_VECTOR 0x21
#define BREAK_VECTOR 0x23
#define CRITICAL_ERROR_VECTOR 0x24
#define MULTIPLEX_VECTOR 0x2F
#define VECTOR_OFFSET(number) ((number)*4)

/* Where a program segment prefix keeps the break and critical-error vectors that DOS gave the program. */
#define PSP_BREAK_VECTOR 0x0E
#define PSP_CRITICAL_ERROR_VECTOR 0x12

/* InputState: the tracked console call. */
#define INPUT_IDLE 0
#define INPUT_WAITING 1
#define ENTER_ADDED 2

/* A row of the hook table: the vector number (byte), our handler's offset (word), the previous handler (far). */
#define HOOK_ROW_HANDLER 1
#define HOOK_ROW_PREVIOUS 3
#define HOOK_ROW_BYTES 7

/* What the last step of the install paints the resident stack with. */
#define STACK_PAINT_WORD 0xA5A5
