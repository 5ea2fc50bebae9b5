// program_table.cpp — the program table.
#include "core/program_table.h"

ProgramEntry ProgramTable[MaximumPrograms];
int16_t ProgramCount;
