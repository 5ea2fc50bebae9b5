// program_table.cpp — the program table.
#include "core/program_table.h"

#include "platform/platform.h"

// Last in the resident part: the entries that the install leaves unused are not kept.
ProgramEntry ProgramTable[MaximumPrograms] RESIDENT_TAIL;
int16_t ProgramCount;
