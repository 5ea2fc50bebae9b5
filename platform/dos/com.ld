/* com.ld — lays a tiny-model DOS program out as a flat .COM image at offset 100h of its segment. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(Start)

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.startup))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    ImageEnd = .;
    .bss (NOLOAD) : ALIGN(16) {
        BssStart = .;
        *(.bss .bss.*) *(COMMON)
        . = ALIGN(16);
        BssEnd = .;
    }
    /* The stack lies above the static data; the memory block ends with it. */
    StackTop = BssEnd + 1024;
    BlockParagraphs = StackTop / 16;

    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    ASSERT(SIZEOF(.init_array) == 0, "static constructors are not allowed")
    ASSERT(StackTop <= 0xFFF0, "the program does not fit one 64 KB segment")

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.got .got.plt .plt) *(.interp) *(.dynamic) *(.dynsym) *(.dynstr) *(.hash) *(.gnu.hash) }
}
