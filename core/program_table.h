// program_table.h — the record of every captured program: where its image lies, its slot and its name. Its menu place
// follows from its position in the table (screen/window.cpp).
#pragma once

#include <stdint.h>

constexpr int16_t MaximumPrograms = 24;
constexpr uint16_t ProgramNameSize = 13;

// Packed: the table stays resident, and the 32-bit SlotOffset and the odd-sized name would otherwise pad every entry.
// No reference or pointer to a field is ever taken, since the fields need not be aligned.
#pragma pack(push, 1)
struct ProgramEntry {
    uint16_t ImageSegment;       // first paragraph of the resident memory, memory control block header included
    uint16_t EndSegment;         // the paragraph just past that memory
    uint32_t SlotOffset;         // byte offset of the program's slot in the paging file
    uint16_t Paragraphs;         // EndSegment - ImageSegment
    char Name[ProgramNameSize];  // file name after the path's last backslash, lower case
};
#pragma pack(pop)
static_assert(sizeof(ProgramEntry) == 23, "an entry is its fields and nothing else");

extern ProgramEntry ProgramTable[MaximumPrograms];
extern int16_t ProgramCount;
