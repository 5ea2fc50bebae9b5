/* com.ld — lays a tiny-model DOS program out as a flat .COM image at offset 100h of its segment.
 *
 * A program has a resident part and a transient part. The transient part is every object of a module whose
 * object library is named *_transient (cmake/Modules.cmake), or an object *_transient.o that the build linked
 * from them: the code and data that only the install needs.
 * It lies after the resident part's static data, its 1024-byte stack, its tail and its extended part, so that
 * keeping the first ResidentBlockParagraphs paragraphs of the block keeps the resident part and nothing else; an
 * install that swaps through the paging file keeps less: up to the end of the tail's entries in use. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(Start)

SECTIONS
{
    /* RESIDENT CHECK */
    . = 0x100;
    .text : {
        KEEP(*(.entry))
        KEEP(EXCLUDE_FILE(*_transient.dir/* *_transient.o) *(.startup))
        EXCLUDE_FILE(*_transient.dir/* *_transient.o) *(.text .text.*)
    }
    .rodata : { EXCLUDE_FILE(*_transient.dir/* *_transient.o) *(.rodata .rodata.*) }
    .data : { EXCLUDE_FILE(*_transient.dir/* *_transient.o) *(.data .data.*) }
    ImageEnd = .;
    .bss (NOLOAD) : ALIGN(16) {
        BssStart = .;
        EXCLUDE_FILE(*_transient.dir/* *_transient.o) *(.bss .bss.* COMMON)
        . = ALIGN(16);
        BssEnd = .;
    }
    /* The resident stack lies above the resident static data. */
    StackTop = BssEnd + 1024;
    /* What the last step of the install paints of the stack below its top 16 bytes, in words. */
    StackPaintWords = (StackTop - BssEnd - 16) / 2;

    /* Then the tail: static data that the install fills from its start and keeps only as far as it filled it. It
     * lies in the file as zeros, so that the start-up need not clear it. */
    . = StackTop;
    .resident_tail : {
        ResidentTail = .;
        EXCLUDE_FILE(*_transient.dir/* *_transient.o) *(.resident_tail)
    }
    /* The resident block ends with the extended part, which only a copy that swaps through extended memory keeps. */
    .extended : {
        EXCLUDE_FILE(*_transient.dir/* *_transient.o) *(.extended)
        . = ALIGN(16);
    }
    ResidentEnd = .;
    ResidentBlockParagraphs = ResidentEnd / 16;

    .transient : {
        KEEP(*_transient.dir/*(.startup))
        KEEP(*_transient.o(.startup))
        *_transient.dir/*(.text .text.* .extended .rodata .rodata.* .data .data.*)
        *_transient.o(.text .text.* .extended .rodata .rodata.* .data .data.*)
    }
    .transient_bss (NOLOAD) : ALIGN(16) {
        TransientBssStart = .;
        *_transient.dir/*(.bss .bss.* COMMON)
        *_transient.o(.bss .bss.* COMMON)
        . = ALIGN(16);
        TransientBssEnd = .;
    }
    /* The block that DOS gives the program at start holds both parts. */
    BlockParagraphs = TransientBssEnd / 16;

    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    ASSERT(SIZEOF(.init_array) == 0, "static constructors are not allowed")
    ASSERT(TransientBssEnd <= 0xFFF0, "the program does not fit one 64 KB segment")

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.got .got.plt .plt) *(.interp) *(.dynamic) *(.dynsym) *(.dynstr) *(.hash) *(.gnu.hash) }
}
