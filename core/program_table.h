// program_table.h — the record of every captured program: where its image lies, its slot, its name and menu place.
#pragma once

#include <stdint.h>

constexpr int16_t MaximumPrograms = 24;
constexpr uint16_t ProgramNameSize = 13;

// Two-byte alignment: the 32-bit SlotOffset would otherwise pad every resident entry by two bytes, and the 16-bit
// fields keep their own alignment so that references to them stay valid.
#pragma pack(push, 2)
struct ProgramEntry {
    uint16_t ImageSegment;       // first paragraph of the resident memory, memory control block header included
    uint16_t EndSegment;         // the paragraph just past that memory
    uint32_t SlotOffset;         // byte offset of the program's slot in the paging file
    uint16_t Paragraphs;         // EndSegment - ImageSegment
    char Name[ProgramNameSize];  // file name after the path's last backslash, lower case
    uint8_t MenuRow;             // window row of the menu item
    uint8_t MenuColumn;          // window column of the menu item's letter
};
#pragma pack(pop)
static_assert(sizeof(ProgramEntry) == 26, "an entry is its fields and one byte of padding");

extern ProgramEntry ProgramTable[MaximumPrograms];
extern int16_t ProgramCount;
