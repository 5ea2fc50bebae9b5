# store_layout_symbols.S — the paging file's sizes as absolute symbols of the linked program, for the tools that
# read its ELF file (the benchmark). They take no byte of the program.
#include "swap/store_layout.h"
    .globl ScreenAreaSize, MaximumChunkParagraphs, SwapExtraParagraphs
    .set ScreenAreaSize, STORE_SCREEN_AREA_BYTES
    .set MaximumChunkParagraphs, STORE_CHUNK_PARAGRAPHS
    .set SwapExtraParagraphs, STORE_SWAP_EXTRA_PARAGRAPHS
