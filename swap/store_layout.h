/* store_layout.h — the paging file's sizes, in a form that both C++ and the assembler read. */
#pragma once

#define STORE_SCREEN_AREA_BYTES 20480
#define STORE_CHUNK_PARAGRAPHS 4095
/* A swap moves a program's image and 65 paragraphs more: the wait stack above it and one paragraph beyond. */
#define STORE_SWAP_EXTRA_PARAGRAPHS 65
